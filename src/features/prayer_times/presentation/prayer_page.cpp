/*
 * Builds the prayer times screen and keeps it in step with the providers. The constructor creates
 * the widgets without texts and subscribes to the view result and the alerts; a change in either
 * only requests a refresh, and refresh() then reads the current state and picks the place prompt,
 * the day's view or the failure card. A language change takes the same path through retranslate().
 * A bell press goes the other way: the row calls toggleAlert(), which writes through the alerts
 * controller, and the row is redrawn from the alerts state, not from the press.
 */
#include "features/prayer_times/presentation/prayer_page.h"

#include "core/notifications/notification_errors.h"
#include "core/router/locations.h"
#include "core/router/router_provider.h"
#include "core/text/digits.h"
#include "core/text/separators.h"
#include "core/time/clock_provider.h"
#include "core/time/time_zones.h"
#include "core/ui/accessible_role.h"
#include "core/ui/icon_view.h"
#include "core/ui/icons.h"
#include "core/ui/l10n/language_of.h"
#include "core/ui/page_action.h"
#include "core/ui/pill_button.h"
#include "core/ui/pill_label.h"
#include "core/ui/round_icon_button.h"
#include "core/ui/scroll_list.h"
#include "core/ui/snack_bar.h"
#include "core/ui/soft_card.h"
#include "core/ui/theme/palette_theme.h"
#include "core/ui/themed_label.h"
#include "core/ui/wrap_row.h"
#include "features/prayer_times/application/place_controller.h"
#include "features/prayer_times/application/prayer_alerts.h"
#include "features/prayer_times/application/prayer_name.h"
#include "features/prayer_times/application/prayer_time_format.h"
#include "features/prayer_times/application/prayer_view.h"
#include "features/prayer_times/presentation/choose_place_prompt.h"
#include "features/prayer_times/presentation/day_cycle_view.h"
#include "features/prayer_times/presentation/exact_alarms_dialog.h"
#include "features/prayer_times/presentation/prayer_formats.h"
#include "l10n/gen/app_localizations.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLoggingCategory>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <optional>

namespace velu {

Q_LOGGING_CATEGORY(lcPrayerPage, "velu.prayer.page")

namespace {

// The day in the Hijri calendar and in full, as the header shows it.
QString dateLine(const QWidget* widget, const QDate& day)
{
    // Empty for a day that has no Hijri conversion. The separator is then left out too, and the
    // full date stands alone.
    const QString hijri = formatHijriIn(AppLocalizations::of(widget), languageOf(widget), day);
    const QString full = formatFullDate(widget, day);
    return hijri.isEmpty() ? full : hijri + partSeparator(languageOf(widget), SeparatorRoom::wide) + full;
}

char16_t prayerGlyph(Prayer prayer)
{
    switch (prayer) {
    case Prayer::fajr:
        return icons::twilight;
    case Prayer::sunrise:
        return icons::sunny;
    case Prayer::dhuhr:
        return icons::brightSun;
    case Prayer::asr:
        return icons::sunCloud;
    case Prayer::maghrib:
        return icons::halfDisc;
    case Prayer::isha:
        return icons::night;
    }
    // Reached only by a value outside the six. The switch has no default, so a compiler that
    // checks enum switches can point out a prayer added later.
    return icons::sunny;
}

}  // namespace

namespace {

// The pill-shaped `highlight` band under the next prayer's row.
class RowBand : public QWidget {
public:
    using QWidget::QWidget;
    void setMarked(bool marked)
    {
        // Each refresh goes over all rows, and most keep their mark, so an unchanged value asks
        // for no repaint.
        if (marked != m_marked) {
            m_marked = marked;
            update();
        }
    }
    bool marked() const { return m_marked; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (!m_marked) {
            return;
        }
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(paletteOf(this).highlight);
        // Leaves 2 pixels free above and below, and half the remaining height as radius makes the
        // ends half circles. A row at its minimum height of 56 gives a band of 52 and a radius of
        // 26.
        const QRectF band = QRectF(rect()).adjusted(0, 2, 0, -2);
        p.drawRoundedRect(band, band.height() / 2, band.height() / 2);
    }

private:
    bool m_marked = false;
};

}  // namespace

// One of the six rows: icon, name with the "Now" pill, time and bell; on a
// `highlight` band (keyed "next-" and the prayer) when it is the next prayer.
class PrayerRow : public QWidget {
public:
    // Builds the row without name or time; show() fills them in and has to run before the row
    // means anything. The toggle function is run on a bell press and does not change the row
    // itself.
    PrayerRow(Prayer prayer, std::function<void()> toggle, QWidget* parent) : QWidget(parent), m_prayer(prayer)
    {
        const QString key = prayerKey(prayer);
        setObjectName(QStringLiteral("row-") + key);
        setMinimumHeight(56);
        auto* outer = new QHBoxLayout(this);
        outer->setContentsMargins(0, 0, 0, 0);
        m_band = new RowBand(this);
        m_band->setObjectName(QStringLiteral("band-") + key);
        outer->addWidget(m_band);
        auto* row = new QHBoxLayout(m_band);
        row->setContentsMargins(12, 4, 4, 4);
        row->setSpacing(12);
        // Created with the row as parent, but adding it to the band's layout makes it a child of
        // the band. The same goes for the widgets added below, so they are drawn on top of the
        // band.
        m_icon = new IconView(prayerGlyph(prayer), 22, PaletteRole::inkMuted, this);
        row->addWidget(m_icon);
        m_name = new ThemedLabel(QString(), TextStyle::bodyLarge, PaletteRole::ink, this);
        m_name->setObjectName(QStringLiteral("rowName-") + key);
        row->addWidget(m_name);
        m_now = new PillLabel(TextStyle::labelSmall, PaletteRole::primary, PaletteRole::onPrimary, this);
        m_now->setObjectName(QStringLiteral("current-") + key);
        row->addWidget(m_now);
        row->addStretch(1);
        m_time = new ThemedLabel(QString(), TextStyle::bodyLarge, PaletteRole::ink, this);
        m_time->setObjectName(QStringLiteral("rowTime-") + key);
        row->addWidget(m_time);
        // The slot has a fixed width of 48 in every row, with or without a bell, so the times end
        // at the same edge in all six.
        auto* slot = new QWidget(this);
        slot->setFixedWidth(48);
        auto* slotLayout = new QHBoxLayout(slot);
        slotLayout->setContentsMargins(0, 0, 0, 0);
        // Sunrise gets no bell. m_bell stays null in that row, and show() tests it before use.
        if (prayer != Prayer::sunrise) {
            m_bell = new RoundIconButton(icons::bellOff, PaletteRole::inkMuted, slot);
            m_bell->setObjectName(QStringLiteral("bell-") + key);
            // The lambda keeps its own copy of the function, so it outlives the constructor's
            // argument, and the connection ends with the row.
            connect(m_bell, &QAbstractButton::clicked, this, [toggle] { toggle(); });
            slotLayout->addWidget(m_bell, 0, Qt::AlignCenter);
        }
        row->addWidget(slot);
    }

    // Puts the row into the given state and may be called any number of times. It hides
    // QWidget::show() by name: on a PrayerRow pointer a call without arguments does not compile,
    // so use setVisible(true) to make the row visible.
    void show(const QString& name, const QString& time, bool next, bool current, bool alertOn)
    {
        const AppLocalizations& l10n = AppLocalizations::of(this);
        const PaletteRole iconRole = next || current ? PaletteRole::primary : PaletteRole::inkMuted;
        m_icon->setGlyph(prayerGlyph(m_prayer), iconRole);
        m_name->setText(name);
        // Starts from the text style on each call instead of from the label's present font.
        // Otherwise the DemiBold of the next prayer would stay on the row after the mark has moved
        // on.
        QFont font = textFont(TextStyle::bodyLarge);
        font.setWeight(next ? QFont::DemiBold : font.weight());
        m_name->setFont(font);
        m_time->setFont(font);
        m_time->setText(time);
        m_now->setText(l10n.prayerNow());
        m_now->setVisible(current);
        if (m_bell) {
            m_bell->setGlyph(alertOn ? icons::bellActive : icons::bellOff,
                             alertOn ? PaletteRole::primary : PaletteRole::inkMuted);
            const QString tip = alertOn ? l10n.prayerBellTurnOff(name) : l10n.prayerBellTurnOn(name);
            // Has to be worked out before m_alertShown is overwritten. On the first call there is
            // no earlier value, so opening the page announces nothing; off followed by on is
            // announced once, and a further refresh with on stays silent.
            const bool turned = m_alertShown && *m_alertShown != alertOn;
            m_alertShown = alertOn;
            setAccessibleTexts(m_bell, tip, tip);
            if (turned)
                announceAtFocus(m_bell, alertOn ? l10n.prayerAlertTurnedOn(name) : l10n.prayerAlertTurnedOff(name));
        }
        m_band->setMarked(next);
        // The band's object name follows its state: "next-" and the key while marked, "band-" and
        // the key otherwise. A lookup by name therefore finds it only under the name for the
        // current state.
        m_band->setObjectName((next ? QStringLiteral("next-") : QStringLiteral("band-")) + prayerKey(m_prayer));
    }

    // Null in the sunrise row.
    RoundIconButton* bell() const { return m_bell; }

private:
    Prayer m_prayer;
    RowBand* m_band = nullptr;
    IconView* m_icon = nullptr;
    ThemedLabel* m_name = nullptr;
    PillLabel* m_now = nullptr;
    ThemedLabel* m_time = nullptr;
    RoundIconButton* m_bell = nullptr;
    // The alert as last shown: a change from it is said at the bell.
    std::optional<bool> m_alertShown;
};

PrayerPage::PrayerPage(Scope& scope, QWidget* parent)
    : PageFrame([](const AppLocalizations& l10n) { return l10n.prayerScreenTitle(); }, parent), m_scope(scope)
{
    setObjectName(QStringLiteral("page-prayer"));
    auto* settings = new RoundIconButton(icons::tune, PaletteRole::ink, this);
    settings->setObjectName(QStringLiteral("prayer-settings"));
    connect(settings, &QAbstractButton::clicked, this,
            [this] { m_scope.read(routerProvider)->push(location::prayerSettings()); });
    addTopBarAction(settings);

    // Comes before buildContent(), which uses the stack as parent of the scroll area. Until this
    // line m_stack is null, and retranslate() takes that as the sign that there is nothing to
    // refresh yet.
    m_stack = new QStackedWidget(this);
    m_prompt = new ChoosePlacePrompt([this] { m_scope.read(routerProvider)->push(location::prayerPlace()); }, m_stack);
    m_content = buildContent();
    m_stack->addWidget(m_prompt);
    m_stack->addWidget(m_content);
    bodyLayout()->setContentsMargins(0, 0, 0, 0);
    bodyLayout()->addWidget(m_stack, 1);

    // The values handed over are ignored, because refresh() reads the providers itself. One pass
    // can therefore serve changes of both the view and the alerts.
    auto update = [this](const auto&, const auto&) { m_refresh.request(); };
    // A place without times today fails the view: that must reach the page too.
    m_viewSub = m_scope.listen(prayerViewResultProvider, update, this);
    m_alertsSub = m_scope.listen(prayerAlertsProvider, update, this);
    // Fills in the texts and does the first refresh. It stands last because it touches widgets
    // from the whole page, and within a constructor the call resolves to this class's own version.
    retranslate();
}

PrayerPage::~PrayerPage() = default;

// Builds the scrolling column from top to bottom and returns its scroll area. The failure card
// shares the column with the summary, the next-prayer card and the rows card; showFailed() decides
// which of the two sets is visible, while the place chip stays in both cases.
QWidget* PrayerPage::buildContent()
{
    QVBoxLayout* column = nullptr;
    QScrollArea* scroll = makeScrollList(m_stack, QStringLiteral("prayerList"), QMargins(16, 8, 16, 32), &column);
    QWidget* inner = scroll->widget();

    m_placeChip = new PillButton(icons::locationOn, false, inner);
    m_placeChip->setObjectName(QStringLiteral("prayer-place"));
    connect(m_placeChip, &QAbstractButton::clicked, this,
            [this] { m_scope.read(routerProvider)->push(location::prayerPlace()); });
    column->addWidget(m_placeChip, 0, Qt::AlignLeading);
    column->addSpacing(4);
    m_dateLine = new ThemedLabel(QString(), TextStyle::bodySmall, PaletteRole::inkMuted, inner);
    m_dateLine->setObjectName(QStringLiteral("prayer-date"));
    m_dateLine->setWordWrap(true);
    // An explicit minimum width replaces the label's own minimum size hint in the layout. A long
    // word or date then can't force the column wider than the window; the wrapping labels below do
    // the same.
    m_dateLine->setMinimumWidth(1);
    column->addWidget(m_dateLine);
    column->addSpacing(12);

    // Instead of the summary, the next prayer and the rows when today has no times.
    auto* failedBody = new QWidget;
    auto* failedRow = new QHBoxLayout(failedBody);
    failedRow->setContentsMargins(0, 0, 0, 0);
    failedRow->setSpacing(12);
    failedRow->addWidget(new IconView(icons::error, 24, PaletteRole::error, failedBody), 0, Qt::AlignTop);
    m_error = new ThemedLabel(QString(), TextStyle::bodyLarge, PaletteRole::ink, failedBody);
    m_error->setObjectName(QStringLiteral("prayerError"));
    m_error->setWordWrap(true);
    m_error->setMinimumWidth(1);
    failedRow->addWidget(m_error, 1);
    m_failedCard = new SoftCard(failedBody, true, inner);
    m_failedCard->setObjectName(QStringLiteral("prayer-failed-card"));
    m_failedCard->setPadding(QMargins(24, 24, 24, 24));
    column->addWidget(m_failedCard);

    auto* summary = new QWidget(inner);
    m_summary = summary;
    summary->setObjectName(QStringLiteral("prayer-alerts-summary"));
    auto* summaryRow = new QHBoxLayout(summary);
    summaryRow->setContentsMargins(0, 0, 0, 0);
    summaryRow->setSpacing(8);
    m_summaryIcon = new IconView(icons::bellOff, 18, PaletteRole::inkMuted, summary);
    summaryRow->addWidget(m_summaryIcon);
    m_summaryText = new ThemedLabel(QString(), TextStyle::bodyMedium, PaletteRole::ink, summary);
    m_summaryText->setObjectName(QStringLiteral("prayerAlertsSummaryText"));
    summaryRow->addWidget(m_summaryText, 1);
    column->addWidget(summary);
    column->addSpacing(16);

    // The next-prayer card.
    auto* nextBody = new QWidget;
    auto* nextRow = new QHBoxLayout(nextBody);
    nextRow->setContentsMargins(0, 0, 0, 0);
    nextRow->setSpacing(12);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    m_nextLabel = new ThemedLabel(QString(), TextStyle::labelMedium, PaletteRole::inkMuted, nextBody);
    m_nextName = new ThemedLabel(QString(), TextStyle::displaySmall, PaletteRole::ink, nextBody);
    m_nextName->setObjectName(QStringLiteral("prayerNextName"));
    auto* timeRow = new WrapRow(12, nextBody);
    m_nextTime = new ThemedLabel(QString(), TextStyle::titleMedium, PaletteRole::ink, nextBody);
    m_nextTime->setObjectName(QStringLiteral("prayerNextTime"));
    m_countdown = new ThemedLabel(QString(), TextStyle::titleMedium, PaletteRole::primary, nextBody);
    m_countdown->setObjectName(QStringLiteral("prayerCountdown"));
    timeRow->addWidget(m_nextTime);
    timeRow->addWidget(m_countdown);
    m_timeRow = timeRow;
    // Instead of the time row when the next prayer is not known.
    m_nextUnknown = new ThemedLabel(QString(), TextStyle::bodyMedium, PaletteRole::inkMuted, nextBody);
    m_nextUnknown->setObjectName(QStringLiteral("prayerNextUnknown"));
    m_nextUnknown->setWordWrap(true);
    m_nextUnknown->setMinimumWidth(1);
    // Starts hidden, as the time row is the usual case; showView() later shows exactly one of the
    // two.
    m_nextUnknown->hide();
    texts->addWidget(m_nextLabel);
    texts->addWidget(m_nextName);
    texts->addWidget(timeRow);
    texts->addWidget(m_nextUnknown);
    nextRow->addLayout(texts, 1);
    m_dial = new DayCycleView(nextBody);
    m_dial->setFixedSize(120, 84);
    nextRow->addWidget(m_dial, 0, Qt::AlignVCenter);
    auto* nextCard = new SoftCard(nextBody, true, inner);
    m_nextCard = nextCard;
    nextCard->setObjectName(QStringLiteral("prayer-next-card"));
    nextCard->setPadding(QMargins(24, 24, 24, 24));
    column->addWidget(nextCard);
    column->addSpacing(16);

    auto* rowsBody = new QWidget;
    auto* rows = new QVBoxLayout(rowsBody);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(2);
    // Row i belongs to kAllPrayers[i], and showView() relies on the same pairing. m_rows has six
    // places, so the list must not grow without the array.
    for (std::size_t i = 0; i < kAllPrayers.size(); ++i) {
        const Prayer prayer = kAllPrayers[i];
        // The prayer is captured by value, since each pass of the loop needs its own. The inner
        // lambda is no coroutine: it only returns the task made by toggleAlert(), which keeps its
        // own copy of the argument, so the captures need not outlive the call.
        const auto toggle = [this, prayer] {
            runPageAction(this, QStringLiteral("prayer bell"), [this, prayer] { return toggleAlert(prayer); });
        };
        m_rows[i] = new PrayerRow(prayer, toggle, rowsBody);
        rows->addWidget(m_rows[i]);
    }
    auto* rowsCard = new SoftCard(rowsBody, true, inner);
    m_rowsCard = rowsCard;
    rowsCard->setObjectName(QStringLiteral("prayer-rows-card"));
    rowsCard->setPadding(QMargins(8, 8, 8, 8));
    column->addWidget(rowsCard);
    column->addStretch(1);
    return scroll;
}

void PrayerPage::retranslate()
{
    PageFrame::retranslate();
    // The button is found by its object name instead of through a member, so a new name has to be
    // set both here and in the constructor.
    if (auto* settings = findChild<RoundIconButton*>(QStringLiteral("prayer-settings"))) {
        const QString tip = AppLocalizations::of(this).prayerSettingsTooltip();
        settings->setToolTip(tip);
        settings->setAccessibleName(tip);
    }
    if (m_stack) {
        refresh();
    }
}

// Chooses what the page shows from the latest view result. There are three ways out: an error
// leads to showFailure(), a result without a view to the place prompt, and a view to showView().
void PrayerPage::refresh()
{
    const AppLocalizations& l10n = AppLocalizations::of(this);
    // The block covers showView() as well, so a standard exception while the texts are made also
    // ends in the failure card. The handler for NoPrayerTimesError stands first so that its cause
    // can choose the wording; the second one has only a general sentence.
    try {
        const PrayerViewResult& result = m_scope.read(prayerViewResultProvider);
        // The provider hands the error over as a stored exception. Throwing it again lets the
        // handlers below sort it by type.
        if (result.error)
            std::rethrow_exception(result.error);
        const std::optional<PrayerView>& view = result.view;
        // No error and no view means there is no place to compute for. The content page keeps its
        // old texts, which do not show behind the prompt.
        if (!view) {
            m_stack->setCurrentWidget(m_prompt);
            return;
        }
        // The texts are set before showFailed(false) brings the content forward. If showView()
        // throws, that call is skipped and the handler shows the card instead.
        showView(*view);
        showFailed(false);
    } catch (const NoPrayerTimesError& e) {
        // Logged as information, since a day without computable times is an expected answer for
        // some places. Other errors are logged as warnings.
        qCInfo(lcPrayerPage) << "prayer view:" << e.what();
        showFailure(noTimesToday(l10n, e.cause()));
    } catch (const std::exception& e) {
        qCWarning(lcPrayerPage) << "prayer view failed:" << e.what();
        showFailure(l10n.prayerLoadError());
    }
}

// The failed page keeps the place, and with it the way to another one; the
// settings stay in the top bar.
void PrayerPage::showFailure(const QString& text)
{
    // Read from its own provider, because a failed result brings no view to take the place from.
    const std::optional<Place>& place = m_scope.read(placeProvider);
    m_placeChip->setLabel(place ? placeName(this, *place) : QString());
    QString date;
    if (place) {
        try {
            // The date has to be the one at the place, not on the device. At 22:30 UTC a place
            // three hours ahead already has 01:30 of the next day, and that day is shown.
            const QDate today = m_scope.read(clockProvider)().toUTC().toTimeZone(timeZoneById(place->tz)).date();
            // The Hijri date needs no prayer times: it stays, as on a day that computes.
            date = dateLine(this, today);
        } catch (const std::exception&) {
            // A zone the database lacks: the date at the place is not known either.
        }
    }
    m_dateLine->setText(date);
    // Without a date the label is hidden, so it leaves no blank line. showFailed(false) makes it
    // visible again.
    m_dateLine->setVisible(!date.isEmpty());
    m_error->setText(text);
    showFailed(true);
}

// Switches the column between the failure card and the normal cards, and brings the content page
// in front of the prompt. Both outcomes pass through here, so their visibility can't get mixed.
void PrayerPage::showFailed(bool failed)
{
    m_failedCard->setVisible(failed);
    m_summary->setVisible(!failed);
    m_nextCard->setVisible(!failed);
    m_rowsCard->setVisible(!failed);
    // An earlier failure may have hidden the date. When failed is true the label is left alone,
    // since showFailure() has already decided on it.
    if (!failed)
        m_dateLine->setVisible(true);
    m_stack->setCurrentWidget(m_content);
}

// Writes one view into the widgets, using the view's own time for the countdown, the dial and the
// current prayer, so that these agree with each other. It does not touch the failure card; the
// caller does that next.
void PrayerPage::showView(const PrayerView& view)
{
    const AppLocalizations& l10n = AppLocalizations::of(this);
    const QString language = languageOf(this);
    const PrayerAlertsState& alerts = m_scope.read(prayerAlertsProvider);

    m_placeChip->setLabel(placeName(this, view.place));
    m_dateLine->setText(dateLine(this, view.today.date.date()));

    const int enabled = int(alerts.enabled.size());
    m_summaryIcon->setGlyph(enabled == 0 ? icons::bellOff : icons::bellActive,
                            enabled == 0 ? PaletteRole::inkMuted : PaletteRole::primary);
    // The count goes in twice, as a number and as text already written in the digits of the
    // language.
    m_summaryText->setText(l10n.prayerAlertsSummary(enabled, localizedDigits(enabled, language)));

    m_nextLabel->setText(l10n.prayerNextLabel());
    if (view.next) {
        m_nextName->setText(prayerName(l10n, view.next->prayer));
        m_nextTime->setText(formatPrayerTimeIn(l10n, language, view.next->atUtc, view.place.tz));
        m_countdown->setText(formatCountdownIn(l10n, language, view.now, view.next->atUtc));
    } else {
        m_nextName->setText(l10n.prayerNextUnknown());
        // If the view names no cause, sun is used, which nextUnknownLine() answers with its
        // general sentence.
        m_nextUnknown->setText(nextUnknownLine(l10n, view.tomorrowFails.value_or(NoTimesCause::sun)));
    }
    // The time row and the explanation take turns in the same spot. The hidden one may keep an old
    // text, but it is written again before it is next shown.
    m_timeRow->setVisible(bool(view.next));
    m_nextUnknown->setVisible(!view.next);
    m_dial->setDay(view.today.times, view.now, view.next ? std::optional<Prayer>(view.next->prayer) : std::nullopt);

    // May be empty. An empty optional equals no prayer in the comparison below, so then no row
    // gets the "Now" pill.
    const std::optional<Prayer> current = currentPrayer(view.today, view.now);
    for (std::size_t i = 0; i < kAllPrayers.size(); ++i) {
        const Prayer prayer = kAllPrayers[i];
        m_rows[i]->show(prayerName(l10n, prayer),
                        formatPrayerTimeIn(l10n, language, view.today.at(prayer), view.place.tz),
                        isNextRow(view, prayer), current == prayer, alerts.enabled.contains(prayer));
    }
}

// Turns the alert for one prayer on or off. The rows are not changed here: they follow the alerts
// provider, whose change requests a refresh. After an await the page may be gone, so what is
// needed later is held in locals.
QCoro::Task<void> PrayerPage::toggleAlert(Prayer prayer)
{
    // Becomes null if the page is destroyed while the coroutine waits. Members must not be used
    // after an await until this has been tested.
    QPointer<PrayerPage> self(this);
    Scope* scope = &m_scope;
    PrayerAlertsController& alerts = scope->notifier(prayerAlertsProvider);
    const PrayerAlertsState before = scope->read(prayerAlertsProvider);
    // Switching off has no result to report, so nothing of the page is touched after the wait.
    if (before.enabled.contains(prayer)) {
        co_await alerts.disable(prayer);
        co_return;
    }
    // Taken before the alert is enabled, because afterwards the set would no longer be empty.
    const bool first = before.enabled.isEmpty();
    AlertEnableResult result = AlertEnableResult::enabled;
    // Only a NotificationError is given a wording of its own, with the original kept inside it.
    // Other exceptions leave the coroutine unchanged for runPageAction() to deal with.
    try {
        result = co_await alerts.enable(prayer);
    } catch (const NotificationError&) {
        // The service did not start: nothing changed, and it stays so in this process.
        throw WordedFailure(&AppLocalizations::prayerAlertsUnavailable, std::current_exception(),
                            WordedFailure::Retry::futile);
    }
    // The alert stays enabled even if the page has closed; only the message or dialog is dropped.
    if (!self) {
        co_return;
    }
    if (result == AlertEnableResult::denied) {
        SnackBar::show(self, AppLocalizations::of(self).prayerNotificationsDenied());
    } else if (result == AlertEnableResult::enabledButMayBeLate && first && self->isVisible()) {
        // Shown for the first alert only, and only while the page is in view. With fajr already
        // on, adding asr makes first false, and the question is not put again.
        co_await showExactAlarmsDialog(self, *scope);
    }
}

}  // namespace velu
