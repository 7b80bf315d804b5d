// The file dialog in the interface language: Qt's own texts from Qt's
// catalogue for it (none ships for Urdu, which gets Qt's English), laid out
// in the interface's direction, and again after a change of language.
#include "core/l10n/locale_controller.h"
#include "core/platform/file_picker.h"
#include "core/state/state.h"
#include "support/file_dialog.h"
#include "support/mounted_app.h"
#include "support/run_task.h"
#include "support/shots.h"

#include <QAbstractProxyModel>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

using namespace velu;

namespace {

bool hasArabicLetters(const QString& text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.script() == QChar::Script_Arabic; });
}

// Opens an image picker's dialog, as a page does, and hands it back shown.
QFileDialog* openPicker(DialogFilePicker& picker)
{
    spawn([](DialogFilePicker& p) -> QCoro::Task<void> { co_await p.pickImage(); }(picker), QStringLiteral("picker"));
    return test::shownFileDialog();
}

}  // namespace

class FileDialogLanguageTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        test::setUpScreens();
        test::useWidgetFileDialogs();
    }

    void cleanup() { QTRY_VERIFY(!test::fileDialogExists()); }

    void dialogSpeaksTheInterface_data()
    {
        QTest::addColumn<QString>("lang");
        QTest::addColumn<bool>("translated");
        QTest::addColumn<QString>("pictures");
        QTest::addColumn<QString>("pngKind");
        QTest::addColumn<QString>("folderKind");
        QTest::addColumn<QString>("pdfFilter");
        QTest::addRow("ar") << "ar" << true << QString::fromUtf8("الصور") << QString::fromUtf8("ملف PNG")
                            << QString::fromUtf8("مجلد") << QString::fromUtf8("ملفات PDF (*.pdf)");
        // Qt ships no Urdu catalogue
        QTest::addRow("ur") << "ur" << false << QString::fromUtf8("تصاویر") << QString::fromUtf8("PNG فائل")
                            << QString::fromUtf8("فولڈر") << QString::fromUtf8("PDF فائلیں (*.pdf)");
        QTest::addRow("en") << "en" << false << "Pictures"
                            << "PNG file"
                            << "Folder"
                            << "PDF files (*.pdf)";
    }

    void dialogSpeaksTheInterface()
    {
        QFETCH(QString, lang);
        QFETCH(bool, translated);
        QFETCH(QString, pictures);
        QFETCH(QString, pngKind);
        QFETCH(QString, folderKind);
        QFETCH(QString, pdfFilter);
        // A French system under an interface in another language.
        const QLocale before;
        QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
        const auto restore = qScopeGuard([before] { QLocale::setDefault(before); });
        test::MountedApp app({.language = lang});
        QVERIFY(app.open(QStringLiteral("/more"), QStringLiteral("page-more")));
        QApplication::setActiveWindow(app.root.get());
        DialogFilePicker picker;
        QFileDialog* dialog = VELU_FOUND(openPicker(picker));

        const QString lookIn = VELU_FIND(QLabel, dialog, QStringLiteral("lookInLabel"))->text();
        QCOMPARE(lookIn, QCoreApplication::translate("QFileDialog", "Look in:"));
        auto* buttons = VELU_FIND(QDialogButtonBox, dialog, QStringLiteral("buttonBox"));
        const QString cancel = buttons->button(QDialogButtonBox::Cancel)->text();
        QCOMPARE(hasArabicLetters(lookIn), translated);
        QCOMPARE(hasArabicLetters(cancel), translated);
        if (!translated)
            QCOMPARE(lookIn, QStringLiteral("Look in:"));

        const bool rtl = lang != QLatin1String("en");
        QCOMPARE(dialog->layoutDirection(), rtl ? Qt::RightToLeft : Qt::LeftToRight);
        QCOMPARE(dialog->locale().language(), qlocaleOf(lang).language());
        // The label stands at the start edge of its row: right of its field in Arabic and Urdu.
        auto* label = VELU_FIND(QLabel, dialog, QStringLiteral("lookInLabel"));
        auto* combo = VELU_FIND(QComboBox, dialog, QStringLiteral("lookInCombo"));
        const int labelX = label->mapTo(dialog, QPoint(0, 0)).x();
        const int comboX = combo->mapTo(dialog, QPoint(0, 0)).x();
        QVERIFY2(rtl ? labelX > comboX : labelX < comboX, qPrintable(QStringLiteral("%1 %2").arg(labelX).arg(comboX)));
        // Sizes, dates and the folder kind in the interface language, whatever the system's locale.
        QTemporaryDir dir;
        QFile file(dir.filePath(QStringLiteral("photo.png")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(12400, 'x'));
        file.close();
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("album")));
        dialog->setDirectory(dir.path());
        auto* files = VELU_FOUND(dialog->findChild<QFileSystemModel*>());
        QAbstractProxyModel* shown = VELU_FOUND(dialog->proxyModel());
        const auto cell = [&](const QString& name, int column) {
            return shown->mapFromSource(files->index(dir.filePath(name), column)).data().toString();
        };
        const QLocale interface = qlocaleOf(lang);
        // Sizes in the units people know, not the binary ones ("KiB") that few locales name.
        QTRY_COMPARE(cell(QStringLiteral("photo.png"), 1),
                     interface.formattedDataSize(12400, 1, QLocale::DataSizeTraditionalFormat));
        QVERIFY(!cell(QStringLiteral("photo.png"), 1).contains(QStringLiteral("iB")));
        const QString date = cell(QStringLiteral("photo.png"), 3);
        QCOMPARE(date, interface.toString(QFileInfo(file.fileName()).lastModified(), QLocale::ShortFormat));
        // The kinds in the interface language, not the system's type catalogue.
        QCOMPARE(cell(QStringLiteral("photo.png"), 2), pngKind);
        QTRY_COMPARE(cell(QStringLiteral("album"), 2), folderKind);
        // The filter is named in it too.
        auto* types = VELU_FIND(QComboBox, dialog, QStringLiteral("fileTypeCombo"));
        QVERIFY2(types->currentText().startsWith(pictures + QStringLiteral(" (*.")), qPrintable(types->currentText()));
        // A wide dialog shows the date whole, its year with it.
        dialog->resize(1300, 700);
        auto* view = VELU_FIND(QTreeView, dialog, QStringLiteral("treeView"));
        QTRY_VERIFY(view->isVisible());
        const int dateWidth = view->header()->sectionSize(3);
        QVERIFY2(QFontMetrics(view->font()).horizontalAdvance(date) + 8 <= dateWidth,
                 qPrintable(QStringLiteral("%1 in %2 px").arg(date).arg(dateWidth)));
        test::saveShot(dialog, QStringLiteral("file-dialog-") + lang);
        VELU_CHECKED(test::cancelFileDialog());

        // A PDF's filter, from its type, in the interface language.
        spawn(
            [](DialogFilePicker& p) -> QCoro::Task<void> {
                co_await p.pickFile(QStringList(QStringLiteral("pdf")), QStringList(QStringLiteral("application/pdf")));
            }(picker),
            QStringLiteral("picker"));
        dialog = VELU_FOUND(test::shownFileDialog());
        QCOMPARE(VELU_FIND(QComboBox, dialog, QStringLiteral("fileTypeCombo"))->currentText(), pdfFilter);
        VELU_CHECKED(test::cancelFileDialog());
    }

    // A change of language reloads Qt's texts and turns the dialog's direction.
    void dialogFollowsALanguageChange()
    {
        test::MountedApp app({.language = QStringLiteral("ar")});
        QVERIFY(app.open(QStringLiteral("/more"), QStringLiteral("page-more")));
        QApplication::setActiveWindow(app.root.get());
        DialogFilePicker picker;
        QFileDialog* dialog = VELU_FOUND(openPicker(picker));
        QVERIFY(hasArabicLetters(VELU_FIND(QLabel, dialog, QStringLiteral("lookInLabel"))->text()));
        VELU_CHECKED(test::cancelFileDialog());

        test::runTask(app.scope().notifier(localeControllerProvider).set(QStringLiteral("en")));
        QApplication::processEvents();
        dialog = VELU_FOUND(openPicker(picker));
        QCOMPARE(VELU_FIND(QLabel, dialog, QStringLiteral("lookInLabel"))->text(), QStringLiteral("Look in:"));
        QCOMPARE(dialog->layoutDirection(), Qt::LeftToRight);
        VELU_CHECKED(test::cancelFileDialog());
    }
};

QTEST_MAIN(FileDialogLanguageTest)
#include "test_file_dialog_language.moc"
