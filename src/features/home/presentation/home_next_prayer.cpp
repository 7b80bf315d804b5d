/*
 * Shows the next prayer on a gradient card, or a prompt to choose a city, or an error, depending
 * on the prayer view. The constructor builds all three blocks once, and refresh makes one of them
 * visible and fills it. Provider changes and locale, direction or palette events request a
 * refresh, so the blocks hold no data of their own to keep in step. The dial lies outside the
 * layout: the face places it by hand, behind the texts.
 */
#include "features/home/presentation/home_next_prayer.h"

#include "core/router/locations.h"
#include "core/ui/chip.h"
#include "core/ui/icon_view.h"
#include "core/ui/icons.h"
#include "core/ui/pill_label.h"
#include "core/ui/theme/palette_theme.h"
#include "core/ui/themed_label.h"
#include "features/home/presentation/home_links.h"
#include "features/prayer_times/application/place_controller.h"
#include "features/prayer_times/application/prayer_name.h"
#include "features/prayer_times/application/prayer_view.h"
#include "features/prayer_times/presentation/day_cycle_view.h"
#include "features/prayer_times/presentation/prayer_formats.h"
#include "l10n/gen/app_localizations.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLoggingCategory>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace velu {

namespace {

Q_LOGGING_CATEGORY(lcHomeNext, "velu.home")

using home::go;
using home::push;

// The gradient face of the next-prayer card, card colour top start to tint
// bottom end.
class GradientFace : public QWidget {
public:
    using QWidget::QWidget;
    // The dial sits in the bottom end corner: 12 from the end, 16 from the bottom.
    void setCornerWidget(QWidget* corner) { m_corner = corner; }
    // Positions the dial from the face's current size. With a face 360 wide and a dial 150 wide, x
    // is 360 - 12 - 150 = 198 left to right, and 12 right to left.
    void placeCorner()
    {
        if (!m_corner) {
            return;
        }
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        m_corner->move(rtl ? 12 : width() - 12 - m_corner->width(), height() - 16 - m_corner->height());
        // Keeps the dial at the bottom of the stacking order, so it neither covers the texts nor
        // takes clicks meant for the buttons.
        m_corner->lower();
    }

protected:
    // No layout manages the dial, so each resize has to move it.
    void resizeEvent(QResizeEvent*) override { placeCorner(); }
    void changeEvent(QEvent* event) override
    {
        QWidget::changeEvent(event);
        // A change of direction need not resize the face, so the dial is moved to the other corner
        // here.
        if (event->type() == QEvent::LayoutDirectionChange) {
            placeCorner();
        }
    }

    void paintEvent(QPaintEvent*) override
    {
        const VeluPalette palette = paletteOf(this);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        // Both end points are mirrored right to left, so the card colour begins at the reading
        // start in either direction.
        QLinearGradient gradient(rtl ? QPointF(width(), 0) : QPointF(0, 0),
                                 rtl ? QPointF(0, height()) : QPointF(width(), height()));
        gradient.setColorAt(0, palette.card);
        gradient.setColorAt(1, palette.tint);
        QPainterPath clip;
        // The inset of 1 leaves the card's outer edge uncovered, and the radius shrinks by the
        // same 1 to keep the two curves parallel.
        clip.addRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), SoftCard::kRadius - 1, SoftCard::kRadius - 1);
        p.fillPath(clip, gradient);
    }

private:
    // Becomes null if the dial is destroyed first, which placeCorner checks for.
    QPointer<QWidget> m_corner;
};

}  // namespace

// Builds the three alternative blocks in one column. Their texts stay empty until the refresh at
// the end, which also picks the block to show.
HomeNextPrayer::HomeNextPrayer(Scope& scope, QWidget* parent) : SoftCard(nullptr, true, parent), m_scope(scope)
{
    setObjectName(QStringLiteral("home-next-prayer"));
    setPadding(QMargins(0, 0, 0, 0));
    auto* face = new GradientFace(this);
    m_body = face;
    // The dial first, so the texts lie over it.
    m_dial = new DayCycleView(face);
    // Without a layout the dial would get no size; placeCorner reads this one.
    m_dial->setFixedSize(150, 96);
    face->setCornerWidget(m_dial);
    auto* column = new QVBoxLayout(face);
    column->setContentsMargins(20, 16, 20, 20);
    column->setSpacing(0);

    m_withView = new QWidget(face);
    auto* with = new QVBoxLayout(m_withView);
    with->setContentsMargins(0, 0, 0, 0);
    with->setSpacing(0);
    auto* top = new QHBoxLayout;
    m_label = new ThemedLabel(QString(), TextStyle::labelLarge, PaletteRole::inkMuted, m_withView);
    m_viewAll = makeTextButton(QString(), m_withView);
    m_viewAll->setObjectName(QStringLiteral("home-view-all"));
    // Goes to the prayer tab in place of the current stack, whereas the city chooser below is
    // pushed so that the user can come back.
    connect(m_viewAll, &QPushButton::clicked, this, [this] { go(m_scope, location::prayer()); });
    top->addWidget(m_label, 1);
    top->addWidget(m_viewAll);
    with->addLayout(top);
    m_name = new ThemedLabel(QString(), TextStyle::titleLarge, PaletteRole::primary, m_withView);
    m_name->setObjectName(QStringLiteral("home-next-name"));
    with->addWidget(m_name);
    m_time = new ThemedLabel(QString(), TextStyle::displaySmall, PaletteRole::ink, m_withView);
    m_time->setObjectName(QStringLiteral("homeNextTime"));
    QFont timeFont = textFont(TextStyle::displaySmall);
    timeFont.setWeight(QFont::DemiBold);
    m_time->setFont(timeFont);
    with->addWidget(m_time);
    // Instead of the time and the countdown when the next prayer is not known.
    m_unknown = new ThemedLabel(QString(), TextStyle::bodyMedium, PaletteRole::ink, m_withView);
    m_unknown->setObjectName(QStringLiteral("homeNextUnknown"));
    m_unknown->setWordWrap(true);
    // Lets the layout narrow the label and wrap a long sentence instead of widening the card to
    // fit it.
    m_unknown->setMinimumWidth(1);
    with->addWidget(m_unknown);
    with->addSpacing(4);
    auto* placeRow = new QHBoxLayout;
    placeRow->setSpacing(4);
    placeRow->addWidget(new IconView(icons::locationOn, 16, PaletteRole::inkMuted, m_withView));
    m_place = new ThemedLabel(QString(), TextStyle::bodySmall, PaletteRole::inkMuted, m_withView);
    m_place->setObjectName(QStringLiteral("homeNextPlace"));
    placeRow->addWidget(m_place, 1);
    with->addLayout(placeRow);
    with->addSpacing(12);
    m_countdown = new PillLabel(TextStyle::labelLarge, PaletteRole::primary, PaletteRole::onPrimary, m_withView);
    m_countdown->setObjectName(QStringLiteral("home-countdown"));
    with->addWidget(m_countdown, 0, Qt::AlignLeading);
    column->addWidget(m_withView);

    m_noView = new QWidget(face);
    auto* none = new QVBoxLayout(m_noView);
    none->setContentsMargins(0, 4, 0, 0);
    none->setSpacing(4);
    m_promptTitle = new ThemedLabel(QString(), TextStyle::titleLarge, PaletteRole::ink, m_noView);
    m_promptLine = new ThemedLabel(QString(), TextStyle::bodySmall, PaletteRole::inkMuted, m_noView);
    m_promptLine->setWordWrap(true);
    none->addWidget(m_promptTitle);
    none->addWidget(m_promptLine);
    none->addSpacing(12);
    m_chooseCity = makeFilledButton(QString(), m_noView);
    m_chooseCity->setObjectName(QStringLiteral("home-choose-city"));
    connect(m_chooseCity, &QPushButton::clicked, this, [this] { push(m_scope, location::prayerPlace()); });
    none->addWidget(m_chooseCity, 0, Qt::AlignLeading);
    column->addWidget(m_noView);

    // A saved place whose times cannot be computed (the sun does not rise or set
    // there today, a zone the database lacks): said, not the city prompt.
    m_failed = new QWidget(face);
    m_failed->setObjectName(QStringLiteral("home-prayer-error"));
    auto* failed = new QVBoxLayout(m_failed);
    failed->setContentsMargins(0, 4, 0, 0);
    failed->setSpacing(8);
    auto* failedRow = new QHBoxLayout;
    failedRow->setSpacing(12);
    failedRow->addWidget(new IconView(icons::error, 24, PaletteRole::error, m_failed), 0, Qt::AlignTop);
    m_failedText = new ThemedLabel(QString(), TextStyle::bodyLarge, PaletteRole::ink, m_failed);
    m_failedText->setObjectName(QStringLiteral("homePrayerErrorText"));
    m_failedText->setWordWrap(true);
    m_failedText->setMinimumWidth(1);
    failedRow->addWidget(m_failedText, 1);
    failed->addLayout(failedRow);
    auto* failedPlaceRow = new QHBoxLayout;
    failedPlaceRow->setSpacing(4);
    failedPlaceRow->addWidget(new IconView(icons::locationOn, 16, PaletteRole::inkMuted, m_failed));
    m_failedPlace = new ThemedLabel(QString(), TextStyle::bodySmall, PaletteRole::inkMuted, m_failed);
    m_failedPlace->setObjectName(QStringLiteral("homePrayerErrorPlace"));
    failedPlaceRow->addWidget(m_failedPlace, 1);
    failed->addLayout(failedPlaceRow);
    column->addWidget(m_failed);
    setChild(face);

    // Changes only request a refresh, so several in a row can share one. The direct call below
    // fills the card at once, before its first display.
    m_viewSub = m_scope.listen(
        prayerViewResultProvider, [this](const auto&, const auto&) { m_refresh.request(); }, this);
    refresh();
}

HomeNextPrayer::~HomeNextPrayer() = default;

void HomeNextPrayer::changeEvent(QEvent* event)
{
    SoftCard::changeEvent(event);
    // Texts and number formats depend on the locale, and the prompt button's icon is drawn in a
    // palette colour, so these events need a full refresh as well.
    if (event->type() == QEvent::LocaleChange || event->type() == QEvent::LayoutDirectionChange
        || event->type() == QEvent::PaletteChange || event->type() == QEvent::ApplicationPaletteChange)
        m_refresh.request();
}

// Reads the prayer view and brings the whole card in line with it. The outcomes are a view, no
// view without an error, and a failure; each of the last two returns early after filling its own
// block.
void HomeNextPrayer::refresh()
{
    const AppLocalizations& l10n = AppLocalizations::of(this);
    std::optional<PrayerView> view;
    bool failed = false;
    std::optional<NoTimesCause> noTimes;
    try {
        const PrayerViewResult& result = m_scope.read(prayerViewResultProvider);
        // A stored error is thrown again here, so it takes the same path as one thrown by the read
        // itself.
        if (result.error)
            std::rethrow_exception(result.error);
        view = result.view;
    } catch (const NoPrayerTimesError& e) {
        // The cause is kept so that the card can say why there are no times today.
        failed = true;
        noTimes = e.cause();
    } catch (const std::exception& e) {
        // Other failures are logged, and the card shows the general error text.
        qCWarning(lcHomeNext) << "prayer view failed:" << e.what();
        failed = true;
    }
    // The view is assigned last in the try block, so after a failure it is still empty and the
    // three conditions exclude one another.
    m_withView->setVisible(bool(view));
    m_noView->setVisible(!view && !failed);
    m_failed->setVisible(failed);
    m_dial->setVisible(bool(view));
    if (failed) {
        // Removes the tap set by an earlier successful refresh, since there is no day to open from
        // here.
        setTapAction(nullptr);
        m_failedText->setText(noTimes ? noTimesToday(l10n, *noTimes) : l10n.prayerLoadError());
        const std::optional<Place>& place = m_scope.read(placeProvider);
        // The place is read from its own provider because a failed result brings no view to take
        // it from.
        m_failedPlace->setText(place ? placeName(this, *place) : QString());
        return;
    }
    if (!view) {
        setTapAction(nullptr);
        m_promptTitle->setText(l10n.homeChooseCity());
        m_promptLine->setText(l10n.homeChooseCityLine());
        m_chooseCity->setText(l10n.homeChooseCity());
        // The colour is fixed when the icon is made, so a palette change has to build it again.
        m_chooseCity->setIcon(iconOf(icons::locationOn, 18, paletteOf(this).onPrimary, 20));
        m_chooseCity->setIconSize(QSize(20, 20));
        return;
    }
    setTapAction([this] { go(m_scope, location::prayer()); });
    m_label->setText(l10n.prayerNextLabel());
    m_viewAll->setText(l10n.homeViewAll());
    // A view can exist without a next prayer, for instance when tomorrow's times cannot be
    // computed. The name label then says so, and the explanation takes the room of the time and
    // the countdown.
    const std::optional<NextPrayer>& next = view->next;
    m_name->setText(next ? prayerName(l10n, next->prayer) : l10n.prayerNextUnknown());
    m_time->setVisible(bool(next));
    m_countdown->setVisible(bool(next));
    m_unknown->setVisible(!next);
    if (next) {
        // Formatted in the zone of the chosen place, which may differ from the device's: 12:00 UTC
        // reads as 15:00 for a place at UTC+3.
        m_time->setText(formatPrayerTime(this, next->atUtc, view->place.tz));
        // Counts from the view's own now, so the pill and the dial agree on the moment and move on
        // when a new view is published.
        m_countdown->setText(formatCountdown(this, view->now, next->atUtc));
    } else {
        // Without a recorded cause the sun is assumed.
        m_unknown->setText(nextUnknownLine(l10n, view->tomorrowFails.value_or(NoTimesCause::sun)));
    }
    m_place->setText(placeName(this, view->place));
    // With no next prayer the dial still gets today's times, just no prayer to mark.
    m_dial->setDay(view->today.times, view->now, next ? std::optional<Prayer>(next->prayer) : std::nullopt);
    // The cast holds because the constructor stores a GradientFace in m_body. Placing the dial
    // again here covers a refresh that shows it without any resize.
    static_cast<GradientFace*>(m_body)->placeCorner();
}

}  // namespace velu
