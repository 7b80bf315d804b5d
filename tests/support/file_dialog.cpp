#include "support/file_dialog.h"

#include "support/find_widget.h"

#include <QApplication>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

namespace velu::test {

namespace {

// A key pressed as the window system delivers it: inside the running event
// loop, where the dialog's own deferred deletion runs too.
void pressKey(QWidget* target, Qt::Key key)
{
    QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier));
    QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier));
}

// Until the dialog has closed, so the next step meets the page, not it.
void waitClosed(QFileDialog* shown, const char* file, int line)
{
    const QPointer<QFileDialog> dialog(shown);
    if (!QTest::qWaitFor([&] { return !dialog || !dialog->isVisible(); }, 5000))
        QTest::qFail("the file dialog stayed open", file, line);
}

QFileDialog* visibleDialog()
{
    for (QWidget* widget : QApplication::allWidgets()) {
        if (auto* dialog = qobject_cast<QFileDialog*>(widget); dialog && dialog->isVisible())
            return dialog;
    }
    return nullptr;
}

}  // namespace

void useWidgetFileDialogs()
{
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs, true);
}

QFileDialog* shownFileDialog(const char* file, int line)
{
    QFileDialog* dialog = nullptr;
    if (QTest::qWaitFor([] { return visibleDialog() != nullptr; }, 5000))
        dialog = visibleDialog();
    if (!dialog)
        QTest::qFail("no file dialog was shown", file, line);
    return dialog;
}

void acceptFileDialog(const QString& path, const char* file, int line)
{
    QFileDialog* dialog = shownFileDialog(file, line);
    auto* name = dialog ? findIn<QLineEdit>(dialog, QStringLiteral("fileNameEdit"), file, line) : nullptr;
    if (!name)
        return;
    // Pasted whole: typed key by key, the dialog's completer takes over at each "/".
    name->setText(path);
    pressKey(name, Qt::Key_Return);
    waitClosed(dialog, file, line);
}

void cancelFileDialog(const char* file, int line)
{
    QFileDialog* dialog = shownFileDialog(file, line);
    if (!dialog)
        return;
    pressKey(dialog, Qt::Key_Escape);
    waitClosed(dialog, file, line);
}

bool fileDialogExists()
{
    for (QWidget* widget : QApplication::allWidgets()) {
        if (qobject_cast<QFileDialog*>(widget))
            return true;
    }
    return false;
}

}  // namespace velu::test
