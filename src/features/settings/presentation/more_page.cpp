/*
 * Builds the list of everything outside the main tabs: grouped rows that go to a location, open a
 * link, show a sheet or start the reset. fill() describes most rows as RowSpec values, which
 * makeRow() and makeGroup() turn into cards. The rows whose display depends on stored state are
 * kept in members and refreshed by showState(), after a build and when one of three providers
 * changes. The sheets write their choice to a provider, and that same route brings it back to the
 * row. A failed reset is remembered and shown in a notice at the top.
 */
#include "features/settings/presentation/more_page.h"

#include "core/l10n/locale_controller.h"
#include "core/platform/link_opener.h"
#include "core/reset/reset_app.h"
#include "core/router/locations.h"
#include "core/router/router_provider.h"
#include "core/state/state.h"
#include "core/theme/theme_controller.h"
#include "core/ui/accessible_role.h"
#include "core/ui/bottom_sheet.h"
#include "core/ui/icon_view.h"
#include "core/ui/icons.h"
#include "core/ui/l10n/language_of.h"
#include "core/ui/list_rows.h"
#include "core/ui/notice_line.h"
#include "core/ui/page_action.h"
#include "core/ui/section_title.h"
#include "core/ui/soft_card.h"
#include "core/ui/theme/palette_theme.h"
#include "core/ui/theme_swatch.h"
#include "features/home/application/occasion_settings.h"
#include "features/quran/presentation/quran_text_sheet.h"
#include "features/settings/presentation/license_page.h"
#include "features/settings/presentation/open_link.h"
#include "features/settings/presentation/reset_dialog.h"
#include "features/settings/presentation/settings_widgets.h"
#include "l10n/gen/app_localizations.h"

#include <QCoro/QCoroSignal>

#include <QAbstractButton>
#include <QEvent>
#include <QLoggingCategory>
#include <QPainter>
#include <QPointer>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace velu {

namespace {

Q_LOGGING_CATEGORY(lcMore, "velu.more")

// A radio row of the theme sheet: the theme's swatch before the radio mark.
class ThemeRadioRow : public RadioRow {
public:
    ThemeRadioRow(ThemeChoice choice, const QString& title, QWidget* parent)
        : RadioRow(title, {}, parent), m_choice(choice)
    {
    }

protected:
    static constexpr int kSwatch = 20;
    // Reserves exactly what paintTrailing() draws: 44 for the swatch and 12 for the gap, 56 more
    // than the radio mark alone. Change both methods together.
    qreal trailingWidth() const override { return RadioRow::trailingWidth() + 2 * kSwatch + 4 + 12; }
    void paintTrailing(QPainter& painter, const QRectF& area) override
    {
        // Splits the area so that the radio mark keeps the outer edge and the swatch sits inside
        // it. With a radio width of 24 the area is 80 wide: left to right, the mark starts at 56
        // and the swatch at 56 - 12 - 44 = 0; right to left, the mark covers 0 to 24 and the
        // swatch starts at 36.
        const qreal radio = RadioRow::trailingWidth();
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        const QRectF mark = rtl ? QRectF(area.left(), area.top(), radio, area.height())
                                : QRectF(area.right() - radio, area.top(), radio, area.height());
        const qreal swatchWidth = 2 * kSwatch + 4;
        const qreal x = rtl ? mark.right() + 12 : mark.left() - 12 - swatchWidth;
        // Half the swatch height above the centre line, which centres it in the row.
        ThemeSwatch::paint(painter, QPointF(x, area.center().y() - kSwatch / 2.0), m_choice, kSwatch);
        // The base class gets only the mark's part of the area, so it paints as in a row without a
        // swatch.
        RadioRow::paintTrailing(painter, mark);
    }

private:
    ThemeChoice m_choice;
};

// What makeRow() needs for one row. The specs are written as positional lists, so the order of the
// fields matters; {} stands for no subtitle, and link may be left out.
struct RowSpec {
    QString key;
    char16_t icon;
    QString title;
    QString subtitle;
    std::function<void()> tap;
    bool link = false;  // opens a web page or mail
};

// A titled or untitled group: a card holding the rows with dividers between them.
SoftCard* makeGroup(QWidget* host, const QList<QWidget*>& rows)
{
    // Parentless until the SoftCard receives it together with the rows it holds.
    auto* inner = new QWidget;
    auto* column = new QVBoxLayout(inner);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // A divider goes before each row but the first: three rows get two dividers, and a single row
    // gets none.
    for (int i = 0; i < rows.size(); ++i) {
        if (i > 0)
            column->addWidget(new GroupDivider(inner));
        // The rows arrive without a parent; from here on the card's inner widget owns them.
        rows[i]->setParent(inner);
        column->addWidget(rows[i]);
    }
    auto* card = new SoftCard(inner, true, host);
    card->setPadding(QMargins(0, 4, 0, 4));
    return card;
}

// Returns a row that nobody owns yet, so the caller must pass it on to makeGroup().
ListRow* makeRow(const RowSpec& shape)
{
    auto* row = new ListRow(shape.title, shape.subtitle);
    row->setObjectName(shape.key);
    row->setIcon(shape.icon);
    row->setShowsChevron(true);
    row->setOpensLink(shape.link);
    // The connection keeps its own copy of tap, so the spec may be a temporary. The row is the
    // context and ends the connection when it is deleted.
    QObject::connect(row, &QAbstractButton::clicked, row, shape.tap);
    return row;
}

}  // namespace

MorePage::MorePage(Scope& scope, QWidget* parent)
    : ListPage(scope, &AppLocalizations::moreTitle, QStringLiteral("more-list"), parent)
{
    // The page itself gets this name; the name passed to the base constructor is a different one.
    setObjectName(QStringLiteral("page-more"));
    rebuild();
    // The three listeners ignore the values they are given: showState() reads all three providers
    // afresh, so one function serves them all.
    scope.listen(
        localeControllerProvider, [this](const auto&, const auto&) { showState(); }, this);
    scope.listen(
        themeChoiceProvider, [this](const auto&, const auto&) { showState(); }, this);
    scope.listen(
        occasionRemindersProvider, [this](const auto&, const auto&) { showState(); }, this);
}

MorePage::~MorePage() = default;

// Reads the router at the time of the tap, not when the row is built.
void MorePage::go(const QString& location)
{
    scope().read(routerProvider)->go(location);
}

void MorePage::fill(QVBoxLayout* column, const AppLocalizations& l10n)
{
    QWidget* host = column->parentWidget();
    Scope* s = &scope();
    // Each of these two helpers returns a handler to be stored in a row. The handlers copy what
    // they use, because they run long after fill() has returned.
    const auto open = [s, this](QUrl url) { return [s, this, url] { openLink(*s, this, url); }; };
    const auto to = [this](QString location) { return [this, location] { go(location); }; };
    // For the rows that start work on the page itself: they test it before use.
    QPointer<MorePage> self(this);

    m_resetNotice = new NoticeLine(NoticeLine::Kind::error, resetFailureText(l10n), host);
    m_resetNotice->setObjectName(QStringLiteral("more-reset-failed"));
    // The failure is kept in a member, so a rebuilt page, for instance one in another language,
    // shows the notice again.
    m_resetNotice->setVisible(m_resetFailed);
    column->addWidget(m_resetNotice);

    // Adds the title, the card and a gap of 16. Used only inside fill(), hence the capture by
    // reference.
    const auto section = [&](const QString& title, const QList<QWidget*>& rows) {
        column->addWidget(new SectionTitle(title, host));
        column->addWidget(makeGroup(host, rows));
        column->addSpacing(16);
    };
    const auto rows = [](const QList<RowSpec>& specs) {
        QList<QWidget*> out;
        for (const RowSpec& shape : specs)
            out.append(makeRow(shape));
        return out;
    };

    section(l10n.moreSectionPrayer(),
            rows({{QStringLiteral("more-prayer"), icons::accessTime, l10n.morePrayer(), {}, to(location::prayer())},
                  {QStringLiteral("more-qibla"), icons::explore, l10n.moreQibla(), {}, to(location::qibla())},
                  {QStringLiteral("more-tawaf"), icons::autorenew, l10n.moreTawaf(), {}, to(location::tawaf())}}));

    section(l10n.moreSectionQuran(),
            rows({{QStringLiteral("more-translations"), icons::translate, l10n.moreTranslations(),
                   l10n.moreTranslationsSubtitle(), to(location::translations())},
                  {QStringLiteral("more-quran-text"),
                   icons::textFields,
                   l10n.moreQuranText(),
                   {},
                   [self] {
                       if (self)
                           runPageAction(self, QStringLiteral("Quran text sheet"), showQuranTextSheet(self));
                   }},
                  {QStringLiteral("more-plans"), icons::playlistPlay, l10n.morePlans(), {}, to(location::plans())},
                  {QStringLiteral("more-bookmarks"),
                   icons::bookmarks,
                   l10n.moreBookmarks(),
                   {},
                   to(location::quranBookmarks())}}));

    // Put together by hand, since this group mixes plain rows with a switch and with two rows that
    // must be kept in members.
    QList<QWidget*> app = rows(
        {{QStringLiteral("more-counter"), icons::vibration, l10n.moreCounter(), {}, to(location::counterSettings())}});
    m_occasions = new SwitchRow(l10n.moreOccasions(), l10n.moreOccasionsSubtitle());
    m_occasions->setObjectName(QStringLiteral("more-occasions"));
    m_occasions->setIcon(icons::eventNote);
    // Fires on every change of the switch, including one made by code; showState() blocks signals
    // for that reason.
    connect(m_occasions, &QAbstractButton::toggled, this, [this, s](bool on) {
        runPageAction(this, QStringLiteral("occasion reminders switch"),
                      [s, on] { return s->notifier(occasionRemindersProvider).set(on); });
    });
    app.append(m_occasions);
    // The subtitle stays empty here and in the language row; showState() writes the current choice
    // into it.
    m_theme = makeRow({QStringLiteral("more-theme"), icons::palette, l10n.moreTheme(), {}, [self] {
                           if (self)
                               runPageAction(self, QStringLiteral("theme sheet"), self->pickTheme());
                       }});
    m_language = makeRow({QStringLiteral("more-language"), icons::language, l10n.moreLanguage(), {}, [self] {
                              if (self)
                                  runPageAction(self, QStringLiteral("language sheet"), self->pickLanguage());
                          }});
    app.append(m_theme);
    app.append(m_language);
    section(l10n.moreSectionApp(), app);

    // In a mailto address the path is the mail address itself, which makes it fit to show as the
    // subtitle.
    const QUrl mail = supportEmail();
    section(
        l10n.moreSectionAbout(),
        rows({{QStringLiteral("more-about"), icons::info, l10n.moreAbout(), {}, to(location::about())},
              {QStringLiteral("more-terms"), icons::description, l10n.moreTerms(), {}, to(location::terms())},
              {QStringLiteral("more-privacy"),
               icons::privacyTip,
               l10n.morePrivacy(),
               {},
               open(privacyPolicyUrl()),
               true},
              {QStringLiteral("more-support"), icons::help, l10n.moreSupport(), {}, open(supportUrl()), true},
              {QStringLiteral("more-credits"), icons::favoriteBorder, l10n.moreCredits(), {}, to(location::credits())},
              {QStringLiteral("more-website"), icons::publicGlobe, l10n.moreWebsite(), websiteUrl().host(),
               open(websiteUrl()), true},
              {QStringLiteral("more-email"), icons::mail, l10n.moreEmail(), mail.path(), open(mail), true},
              {QStringLiteral("more-licenses"), icons::gavel, l10n.moreLicenses(), {}, [self] {
                   if (self)
                       LicensePage::show(self);
               }}}));

    column->addSpacing(8);
    // Stands in a card of its own without a title, apart from the harmless rows.
    m_reset =
        makeRow({QStringLiteral("more-reset"), icons::restart, l10n.moreReset(), l10n.moreResetSubtitle(), [self] {
                     if (self)
                         runPageAction(self, QStringLiteral("reset"), self->confirmReset());
                 }});
    m_reset->setDestructive(true);
    column->addWidget(makeGroup(host, {m_reset}));
    // Last, because it fills in rows that have to exist by now.
    showState();
}

// Puts the saved theme, language and reminder switch into their rows. Rows that do not exist at
// the moment are skipped.
void MorePage::showState()
{
    const AppLocalizations& l10n = AppLocalizations::of(this);
    if (m_theme)
        m_theme->setSubtitle(themeName(l10n, scope().read(themeChoiceProvider)));
    if (m_language) {
        // An empty value means that no language was chosen, and the row then says that the
        // device's language is used.
        const std::optional<AppLocale> saved = scope().read(localeControllerProvider);
        m_language->setSubtitle(saved ? ownLanguageName(*saved) : l10n.languageDevice());
    }
    if (m_occasions) {
        // Without the block, setChecked() would emit toggled and write back the value just read.
        const QSignalBlocker block(m_occasions);
        m_occasions->setChecked(scope().read(occasionRemindersProvider));
    }
}

// Shows the theme sheet and finishes when the sheet does. A choice is stored by the row's own
// handler, so closing the sheet without a tap changes nothing.
QCoro::Task<void> MorePage::pickTheme()
{
    QPointer<MorePage> self(this);
    Scope* s = &scope();
    const AppLocalizations& l10n = AppLocalizations::of(this);
    const ThemeChoice current = s->read(themeChoiceProvider);
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("theme-sheet"));
    markGroup(content, l10n.moreTheme());
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 8, 0, 16);
    column->setSpacing(0);
    // Declared before the rows because their handlers refer to it, though it is set only after the
    // loop, when the content is complete. It lives in the coroutine's frame while the sheet is
    // awaited.
    QPointer<BottomSheet> sheet;
    for (const ThemeChoice choice : allThemeChoices()) {
        auto* row = new ThemeRadioRow(choice, themeName(l10n, choice), content);
        row->setObjectName(QStringLiteral("theme-") + themeChoiceName(choice));
        row->setChecked(choice == current);
        // clicked is not emitted by setChecked(), so marking the current theme above does not
        // count as a choice.
        connect(row, &QAbstractButton::clicked, row, [this, s, choice, &sheet] {
            // The write is started for the page and not for the row, which belongs to the sheet
            // that is about to close.
            runPageAction(this, QStringLiteral("theme choice"),
                          [s, choice] { return s->notifier(themeChoiceProvider).set(choice); });
            if (sheet)
                sheet->close(int(choice));
        });
        column->addWidget(row);
    }
    sheet = BottomSheet::show(this, content, l10n.moreTheme());
    co_await qCoro(sheet.data(), &BottomSheet::finished);
}

// Works like pickTheme(), with one extra row for following the device.
QCoro::Task<void> MorePage::pickLanguage()
{
    Scope* s = &scope();
    const AppLocalizations& l10n = AppLocalizations::of(this);
    const std::optional<AppLocale> saved = s->read(localeControllerProvider);
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("language-sheet"));
    markGroup(content, l10n.moreLanguage());
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 8, 0, 16);
    column->setSpacing(0);
    QPointer<BottomSheet> sheet;
    // The empty code stands for the device's language and comes first.
    const QStringList codes = {QString(), QStringLiteral("en"), QStringLiteral("ar"), QStringLiteral("ur")};
    for (const QString& code : codes) {
        auto* row = new RadioRow(code.isEmpty() ? l10n.languageDevice() : ownLanguageName(code), {}, content);
        row->setObjectName(code.isEmpty() ? QStringLiteral("lang-device") : QStringLiteral("lang-") + code);
        // With "ar" saved, only the Arabic row is checked. With nothing saved, the device row is
        // checked and the others are not, as an empty optional equals no code.
        row->setChecked(code.isEmpty() ? !saved : saved == code);
        connect(row, &QAbstractButton::clicked, row, [this, s, code, &sheet] {
            // Stays empty for the device row, which clears the saved language instead of storing
            // an empty code.
            std::optional<AppLocale> locale;
            if (!code.isEmpty())
                locale = code;
            runPageAction(this, QStringLiteral("language choice"),
                          [s, locale] { return s->notifier(localeControllerProvider).set(locale); });
            // Every row closes with the same result, because the choice has already been handed
            // over above.
            if (sheet)
                sheet->close(0);
        });
        column->addWidget(row);
    }
    sheet = BottomSheet::show(this, content, l10n.moreLanguage());
    co_await qCoro(sheet.data(), &BottomSheet::finished);
}

// Asks first, then resets, and reports a failure on the page. Exceptions from the reset stop here
// and become a log line and a notice.
QCoro::Task<void> MorePage::confirmReset()
{
    QPointer<MorePage> self(this);
    Scope* s = &scope();
    const AliveToken alive = s->aliveToken();
    const bool yes = co_await ResetDialog::ask(this);
    // The page or the scope may have gone while the dialog was open, so both are tested before the
    // scope is used again.
    if (!yes || !self || !alive)
        co_return;
    bool failed = false;
    // Remains empty when the error does not tell which step failed; the notice then uses the
    // general text.
    std::optional<ResetStep> step;
    // ResetError is handled ahead of the general handlers because it alone carries the step.
    try {
        co_await resetApp(*s);
    } catch (const ResetError& e) {
        qCWarning(lcMore) << "reset failed:" << e.what();
        failed = true;
        step = e.step();
    } catch (const std::exception& e) {
        qCWarning(lcMore) << "reset failed:" << e.what();
        failed = true;
    } catch (...) {
        qCWarning(lcMore) << "reset failed";
        failed = true;
    }
    // Tested a second time, since the page can also disappear while the reset is running.
    if (failed && self)
        self->showResetFailure(step);
}

// Picks the text for the step that failed, in the language passed in. fill() and
// showResetFailure() share it, so a rebuild shows the same message.
QString MorePage::resetFailureText(const AppLocalizations& l10n) const
{
    if (!m_resetStep)
        return l10n.moreResetFailed();
    // Has no default branch, so a compiler that checks enum switches can point out a step without
    // a text. The return after it covers a value outside the listed ones.
    switch (*m_resetStep) {
    case ResetStep::stopping:
        return l10n.moreResetFailedStopping();
    case ResetStep::notifications:
        return l10n.moreResetFailedNotifications();
    case ResetStep::database:
        return l10n.moreResetFailedDatabase();
    case ResetStep::files:
        return l10n.moreResetFailedFiles();
    case ResetStep::preferences:
        return l10n.moreResetFailedPreferences();
    case ResetStep::lateNotifications:
        return l10n.moreResetFailedLateNotifications();
    }
    return l10n.moreResetFailed();
}

void MorePage::showResetFailure(std::optional<ResetStep> step)
{
    // Stored before the widget is touched: if there is no notice at this moment, the next fill()
    // creates it already visible and with the right text.
    m_resetFailed = true;
    m_resetStep = step;
    if (m_resetNotice) {
        m_resetNotice->setNotice(NoticeLine::Kind::error, resetFailureText(AppLocalizations::of(this)));
        m_resetNotice->show();
        // The reset row is at the bottom and the notice at the top, so without scrolling the
        // message could stay out of sight.
        if (auto* scroll = list())
            scroll->ensureWidgetVisible(m_resetNotice);
    }
}

}  // namespace velu
