// Renders the UI kit in every palette and both directions (English, Arabic,
// Urdu) to PNG files: into $VELU_SHOT_DIR when set, else a temporary
// folder. The pictures are for looking at; the checks here only guard that
// each one shows the palette it was rendered in.
#include "core/shell/navigation_items.h"
#include "core/text/digits.h"
#include "core/ui/arabic_keyboard.h"
#include "core/ui/bottom_sheet.h"
#include "core/ui/brand_mark.h"
#include "core/ui/chip.h"
#include "core/ui/empty_state.h"
#include "core/ui/hero_header.h"
#include "core/ui/icons.h"
#include "core/ui/list_rows.h"
#include "core/ui/navigation_bar.h"
#include "core/ui/notice_line.h"
#include "core/ui/section_title.h"
#include "core/ui/segmented_buttons.h"
#include "core/ui/soft_card.h"
#include "core/ui/star_badge.h"
#include "core/ui/text_editing.h"
#include "core/ui/theme/palette_theme.h"
#include "core/ui/themed_dialog.h"
#include "core/ui/themed_label.h"
#include "l10n/gen/app_localizations.h"
#include "support/screen_fixture.h"
#include "support/shots.h"

#include <QApplication>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

using namespace velu;

namespace {

// textsFor fills this by position, so the order of the members is the contract. Nearly all of them
// are plain strings, and two swapped lines would still compile and just show up in the wrong place
// in the picture. A new member needs its text at the same position in all three languages.
struct Texts {
    QString header, greeting, section, action, cardTitle, cardBody, row, rowSub, switchRow, radioA, radioB;
    QStringList segments, chips;
    QString filled, outlined, text, field, info, error, emptyTitle, emptyBody, sheetTitle, dialogTitle, dialogBody;
    QStringList dialogButtons;
};

// Gives the words of the page, the sheet and the dialog in one language. A code other than "ar" or
// "ur" falls through to the English texts at the end, so an unknown language gives English words
// and no error.
Texts textsFor(const QString& lang)
{
    if (lang == "ar")
        return {"السلام عليكم",
                "الفجر بعد ساعتين",
                "أوقات اليوم",
                "عرض الكل",
                "سورة البقرة",
                "٢٨٦ آية · مدنية",
                "مكان الصلاة",
                "مكة المكرمة",
                "التنبيهات",
                "بالصوت",
                "صامت",
                {"قائمة", "صفحات"},
                {"الكل", "المفضلة", "أدعيتي"},
                "حفظ",
                "إلغاء",
                "تعديل",
                "ابحث في القرآن",
                "تم تنزيل الترجمة.",
                "تعذر الاتصال بالخادم.",
                "لا توجد إشارات مرجعية",
                "احفظ آية لتعود إليها لاحقاً.",
                "اختر المظهر",
                "حذف الذكر؟",
                "لا يمكن التراجع عن ذلك.",
                {"إلغاء", "حذف"}};
    if (lang == "ur")
        return {"السلام علیکم",
                "فجر دو گھنٹے میں",
                "آج کے اوقات",
                "سب دیکھیں",
                "سورۃ البقرہ",
                "۲۸۶ آیات · مدنی",
                "نماز کی جگہ",
                "مکہ مکرمہ",
                "اطلاعات",
                "آواز کے ساتھ",
                "خاموش",
                {"فہرست", "صفحات"},
                {"سب", "پسندیدہ", "میری دعائیں"},
                "محفوظ کریں",
                "منسوخ",
                "ترمیم",
                "قرآن میں تلاش",
                "ترجمہ ڈاؤن لوڈ ہو گیا۔",
                "سرور سے رابطہ نہیں ہو سکا۔",
                "کوئی نشان نہیں",
                "کوئی آیت محفوظ کریں۔",
                "تھیم منتخب کریں",
                "ذکر حذف کریں؟",
                "یہ واپس نہیں ہو سکتا۔",
                {"منسوخ", "حذف"}};
    return {"Peace be upon you",
            "Fajr in 2 hours",
            "Today's times",
            "See all",
            "Al-Baqarah",
            "286 ayahs · Medinan",
            "Prayer place",
            "Makkah",
            "Alerts",
            "With sound",
            "Silent",
            {"List", "Pages"},
            {"All", "Favourites", "My duas"},
            "Save",
            "Cancel",
            "Edit",
            "Search the Quran",
            "The translation was downloaded.",
            "The server could not be reached.",
            "No bookmarks",
            "Save an ayah to come back to it later.",
            "Choose a theme",
            "Delete this zikr?",
            "This cannot be undone.",
            {"Cancel", "Delete"}};
}

// Makes a widget with a vertical layout and no margins, so distances come from the spacing and
// from what surrounds it. Callers reach the layout through layout(), and some cast it to
// QVBoxLayout because QLayout itself has no addLayout or addStretch. Another kind of layout here
// would break those casts.
QWidget* column(QWidget* parent, int spacing = 12)
{
    auto* w = new QWidget(parent);
    auto* l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(spacing);
    return w;
}

// One page of the kit: header, cards, rows, controls, notices, keyboard.
QWidget* kitPage(const QString& lang, TextEditingController* controller)
{
    // The page is built without a parent and handed back to the caller, which gives it to the
    // navigation frame. The controller stays the caller's: the text field and the on-screen
    // keyboard further down share it.
    const Texts t = textsFor(lang);
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    // The top margin is 0 while the other sides keep 16, so the header starts right at the upper
    // edge of the page.
    grid->setContentsMargins(16, 0, 16, 16);
    grid->setHorizontalSpacing(16);

    auto* headerColumn = column(nullptr, 4);
    auto* brandRow = new QHBoxLayout;
    brandRow->addWidget(new BrandMark(40));
    auto* hello = new ThemedLabel(t.header, TextStyle::headlineSmall);
    // The stretch of 1 gives the greeting the width that the brand mark leaves over.
    brandRow->addWidget(hello, 1);
    static_cast<QVBoxLayout*>(headerColumn->layout())->addLayout(brandRow);
    headerColumn->layout()->addWidget(new ThemedLabel(t.greeting, TextStyle::bodyMedium, PaletteRole::inkMuted));
    // The header takes row 0 and spans both columns; the two columns of samples follow side by
    // side in row 1.
    grid->addWidget(new HeroHeader(headerColumn), 0, 0, 1, 2);

    auto* left = column(page);
    left->layout()->addWidget(new SectionTitle(t.section, t.action, [] {}));
    // Two cards that differ on purpose: the first has badge 1, the time 04:58 and a tap action,
    // the second has badge 2, 12:41 and no action. One picture so shows a card with and without an
    // action.
    for (int i = 0; i < 2; ++i) {
        auto* body = new QWidget;
        auto* row = new QHBoxLayout(body);
        row->setContentsMargins(0, 0, 0, 0);
        row->addWidget(new StarBadge(localizedDigits(i + 1, lang)));
        auto* texts = column(body, 2);
        texts->layout()->addWidget(new ThemedLabel(t.cardTitle, TextStyle::titleMedium));
        texts->layout()->addWidget(
            new ThemedLabel(localizeAsciiDigits(t.cardBody, lang), TextStyle::bodySmall, PaletteRole::inkMuted));
        row->addWidget(texts, 1);
        auto* time = new ThemedLabel(localizeAsciiDigits(i ? "12:41" : "04:58", lang), TextStyle::titleMedium,
                                     PaletteRole::primary);
        row->addWidget(time);
        auto* card = new SoftCard(body, true);
        if (i == 0)
            card->setTapAction([] {});
        left->layout()->addWidget(card);
    }
    auto* rowsCard = column(nullptr, 0);
    auto* place = new ListRow(t.row, t.rowSub);
    place->setIcon(icons::place);
    place->setShowsChevron(true);
    rowsCard->layout()->addWidget(place);
    rowsCard->layout()->addWidget(makeDivider());
    auto* alerts = new SwitchRow(t.switchRow);
    alerts->setIcon(icons::notifications);
    alerts->setChecked(true);
    rowsCard->layout()->addWidget(alerts);
    rowsCard->layout()->addWidget(makeDivider());
    auto* a = new RadioRow(t.radioA);
    a->setChecked(true);
    rowsCard->layout()->addWidget(a);
    rowsCard->layout()->addWidget(new RadioRow(t.radioB));
    auto* rows = new SoftCard(rowsCard, false);
    // Padding above and below only: with 0 at the sides the rows and dividers can run the full
    // width of the card.
    rows->setPadding(QMargins(0, 8, 0, 8));
    left->layout()->addWidget(rows);
    // Takes up the spare height when the right column is the taller one, so the cards stay at the
    // top and are not pulled apart.
    static_cast<QVBoxLayout*>(left->layout())->addStretch(1);
    grid->addWidget(left, 1, 0);

    auto* right = column(page);
    auto* segmented = new SegmentedButtons(t.segments);
    right->layout()->addWidget(segmented);
    auto* chips = new QHBoxLayout;
    for (int i = 0; i < t.chips.size(); ++i) {
        auto* chip = new Chip(t.chips[i]);
        // Only the first chip is checked, so both states are in the picture.
        chip->setChecked(i == 0);
        chips->addWidget(chip);
    }
    // Pushes the chips to the side where reading starts, which is the right one in Arabic and
    // Urdu.
    chips->addStretch(1);
    static_cast<QVBoxLayout*>(right->layout())->addLayout(chips);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(makeFilledButton(t.filled));
    buttons->addWidget(makeOutlinedButton(t.outlined));
    buttons->addWidget(makeTextButton(t.text));
    buttons->addStretch(1);
    static_cast<QVBoxLayout*>(right->layout())->addLayout(buttons);
    auto* field = new QLineEdit;
    field->setPlaceholderText(t.field);
    // Binds this page's field to the shared controller. The gallery calls kitPage once per width
    // with the same controller, so a second field is bound after the first window is gone.
    controller->bind(field);
    right->layout()->addWidget(field);
    right->layout()->addWidget(new NoticeLine(NoticeLine::Kind::info, t.info));
    right->layout()->addWidget(new NoticeLine(NoticeLine::Kind::error, t.error));
    auto* empty = new EmptyState(t.emptyTitle, t.emptyBody, EmptyState::Options{.withoutScroll = true});
    right->layout()->addWidget(empty);
    right->layout()->addWidget(new ArabicKeyboard(controller));
    grid->addWidget(right, 1, 1);
    return page;
}

struct Shot {
    QString name;
    PaletteKind palette;
    QString lang;
};

}  // namespace

// Qt Test runs initTestCase once, then gallery once for each row that gallery_data adds. The rows
// share nothing but the output folder and the application's theme and direction, and each row sets
// the latter two anew before it builds a widget.
class KitGalleryTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        test::setUpScreens();
        m_out = test::shotDirOr(m_temp.path());
        // A folder that is not there fails here, and Qt Test then runs none of the rows.
        QVERIFY(QDir(m_out).exists());
    }

    // Gives English and Arabic for each palette. With n palettes, beige and dark among them, the
    // two Urdu rows bring the total to 2n + 2.
    void gallery_data()
    {
        QTest::addColumn<int>("palette");
        QTest::addColumn<QString>("lang");
        for (PaletteKind kind : VeluPalette::kinds()) {
            for (const char* lang : {"en", "ar", "ur"}) {
                // Urdu only in two palettes: its direction is Arabic's.
                if (QLatin1String(lang) == QLatin1String("ur") && kind != PaletteKind::beige
                    && kind != PaletteKind::dark)
                    continue;
                // The palette travels as an int because the column is declared so; gallery casts
                // it back to PaletteKind.
                QTest::addRow("%s-%s", qPrintable(paletteKindName(kind)), lang) << int(kind) << QString(lang);
            }
        }
    }
    void gallery()
    {
        QFETCH(int, palette);
        QFETCH(QString, lang);
        const VeluPalette& p = VeluPalette::of(PaletteKind(palette));
        applyApplicationTheme(buildPaletteTheme(p));
        // Any language but English is laid out from right to left here, so another left-to-right
        // language needs its own case.
        const Qt::LayoutDirection direction = lang == "en" ? Qt::LeftToRight : Qt::RightToLeft;
        // Set on the application as well as on the window, because kitPage creates widgets that
        // have no parent yet, and such widgets start with the application's direction.
        QApplication::setLayoutDirection(direction);

        // Declared outside the loop, so it outlives the window, and with it the field, of each
        // pass.
        TextEditingController controller;
        controller.setValue({QString::fromUtf8("بِسْمِ اللَّهِ"), -1, -1});
        // At 1280 the window is 900 high, shows the rail and also gets the sheet and dialog
        // pictures. At 600 it is 1300 high, has no rail and gives the page picture alone.
        for (int width : {1280, 600}) {
            QWidget window;
            window.setLocale(QLocale(lang));
            window.setLayoutDirection(direction);
            window.setAttribute(Qt::WA_StyledBackground);
            auto* frame = new NavigationBarAndRail(navigationItems(lookupAppLocalizations(lang)), &window);
            frame->setCurrentIndex(1);
            frame->setContent(kitPage(lang, &controller));
            auto* layout = new QVBoxLayout(&window);
            layout->setContentsMargins(0, 0, 0, 0);
            layout->addWidget(frame);
            window.resize(width, width > 1000 ? 900 : 1300);
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            QCOMPARE(frame->showsRail(), width >= 840);
            // For Arabic at width 600 the name ends in "-ar-600"; the sheet and dialog pictures
            // add their own ending to the same base.
            const QString base = QStringLiteral("%1/kit-%2-%3-%4").arg(m_out, paletteKindName(p.kind), lang).arg(width);
            const QImage image = window.grab().toImage();
            QVERIFY(image.save(base + ".png"));
            // The window background is the palette's background.
            QCOMPARE(image.pixelColor(image.width() / 2, 2).rgb(), p.background.rgb());
            if (width < 1000)
                continue;
            const Texts t = textsFor(lang);
            auto* sheetBody = column(nullptr, 0);
            sheetBody->layout()->addWidget(new SectionTitle(t.sheetTitle));
            for (const QString& name : {t.radioA, t.radioB, t.switchRow})
                sheetBody->layout()->addWidget(new RadioRow(name));
            // Item 0 of the sheet is its title, so item 1 is the first radio row. The cast relies
            // on the loop above having added RadioRow widgets.
            static_cast<RadioRow*>(sheetBody->layout()->itemAt(1)->widget())->setChecked(true);
            BottomSheet* sheet = BottomSheet::show(frame, sheetBody);
            QVERIFY(window.grab().toImage().save(base + "-sheet.png"));
            // Closed first so that the dialog is opened over the page and not over an open sheet.
            sheet->close();
            ThemedDialog::open(frame, t.dialogTitle, t.dialogBody, t.dialogButtons);
            QVERIFY(window.grab().toImage().save(base + "-dialog.png"));
        }
    }

private:
    // Deletes its folder when the test object goes, so pictures written there do not outlast the
    // run.
    QTemporaryDir m_temp;
    QString m_out;
};

// The class with Q_OBJECT lives in this .cpp, so the generated moc code has to be included below
// it.
QTEST_MAIN(KitGalleryTest)
#include "test_kit_gallery.moc"
