/*
 * Shows the qibla screen as a stack of two pages: a chooser while there is no target, and a
 * scrolling compass page once there is one. The constructor builds both without texts, then
 * listens to the target, compass and alignment providers. Their changes carry no data to the
 * widgets: they ask m_refresh for a run, and refresh() reads the providers again and writes what
 * it finds. Live position fixes are handed to the origin notifier instead of being drawn directly.
 * useGps() can outlast the page, so it works on guarded copies after its wait.
 */
#include "features/qibla/presentation/qibla_page.h"

#include "core/haptics/haptics.h"
#include "core/platform/assets.h"
#include "core/router/locations.h"
#include "core/router/router_provider.h"
#include "core/text/digits.h"
#include "core/theme/text_styles.h"
#include "core/ui/decorative.h"
#include "core/ui/icon_view.h"
#include "core/ui/icons.h"
#include "core/ui/motion.h"
#include "core/ui/notice_line.h"
#include "core/ui/page_action.h"
#include "core/ui/scroll_list.h"
#include "core/ui/snack_bar.h"
#include "core/ui/theme/palette_theme.h"
#include "core/ui/themed_label.h"
#include "features/prayer_times/application/prayer_time_format.h"
#include "features/qibla/application/qibla_origin_controller.h"
#include "features/qibla/application/qibla_providers.h"
#include "features/qibla/presentation/compass_dial.h"
#include "features/qibla/presentation/qibla_texts.h"
#include "l10n/gen/app_localizations.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <cmath>

namespace velu {

namespace {

// Makes an empty label that wraps by default. refresh() or a later setText supplies the words, so
// the builders need no language.
ThemedLabel* label(const QString& name, TextStyle style, PaletteRole role, QWidget* parent)
{
    auto* l = new ThemedLabel(QString(), style, role, parent);
    l->setObjectName(name);
    l->setWordWrap(true);
    return l;
}

// The Kaaba picture, decoded at 168 px wide, cropped to a square, rounded.
QPixmap kaabaPhoto()
{
    constexpr int kDecodeWidth = 168;
    QImageReader reader(assetPath(QStringLiteral("assets/images/home/qibla.webp")));
    const QSize full = reader.size();
    if (full.isValid() && full.width() > 0) {
        // Scaling during the decode avoids holding the full picture: 1200 by 800 is read as 168 by
        // 112. The floor of 1 is for very wide pictures, where the integer division gives 0 and
        // the scaled size would be empty.
        reader.setScaledSize(QSize(kDecodeWidth, std::max(1, full.height() * kDecodeWidth / full.width())));
    }
    const QImage image = reader.read();
    QPixmap out(kDecodeWidth, kDecodeWidth);
    out.fill(Qt::transparent);
    // A picture that could not be read leaves the square transparent, and the header row keeps its
    // layout.
    if (!image.isNull()) {
        // Cuts the centred square of the shorter side: from 168 by 112 that is 112 by 112 starting
        // at x = 28, which drawImage then enlarges to 168 by 168.
        const int side = std::min(image.width(), image.height());
        const QImage cover = image.copy((image.width() - side) / 2, (image.height() - side) / 2, side, side);
        QPainter p(&out);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        QPainterPath clip;
        // The corner radius is 8 logical pixels, times the pixel ratio of 3 set below, so 24 in
        // the picture's own pixels.
        clip.addRoundedRect(QRectF(0, 0, kDecodeWidth, kDecodeWidth), 8 * 3, 8 * 3);
        p.setClipPath(clip);
        p.drawImage(QRectF(0, 0, kDecodeWidth, kDecodeWidth), cover);
    }
    // 168 / 56 gives a ratio of 3, so the pixmap fills the label's fixed 56 logical pixels. It is
    // set after painting because the coordinates above count raw pixels; set earlier, the painter
    // would scale them by 3 as well.
    out.setDevicePixelRatio(kDecodeWidth / 56.0);
    return out;
}

}  // namespace

// The dial's area: tinted with a border in the tertiary colour while aligned,
// the change animated over 240 ms unless motion is reduced.
class DialArea : public QWidget {
public:
    explicit DialArea(QWidget* parent) : QWidget(parent) { setObjectName(QStringLiteral("qibla-area")); }

    void setAligned(bool aligned)
    {
        const double target = aligned ? 1.0 : 0.0;
        // refresh() calls this on each run that has a target, so an unchanged state must end here;
        // otherwise every compass reading would start the fade again.
        if (aligned == m_aligned) {
            return;
        }
        m_aligned = aligned;
        if (m_animation) {
            m_animation->stop();
            delete m_animation;
        }
        const int duration = motionDuration(240);
        if (duration <= 0) {
            m_level = target;
            update();
            return;
        }
        m_animation = new QVariantAnimation(this);
        m_animation->setDuration(duration);
        // Starts from the level reached so far: a change back at 0.4 fades from 0.4 to 0 without a
        // jump, and still takes the whole duration.
        m_animation->setStartValue(m_level);
        m_animation->setEndValue(target);
        connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
            m_level = v.toDouble();
            update();
        });
        m_animation->start();
    }
    // 0 (plain) .. 1 (aligned highlight).
    double level() const { return m_level; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (m_level <= 0) {
            return;
        }
        const QColor tertiary = paletteOf(this).tertiary;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Border and fill grow together with the level: at 0.5 they are given an alpha of 0.5 and
        // 0.11.
        p.setPen(QPen(withAlpha(tertiary, m_level), 2));
        p.setBrush(withAlpha(tertiary, 0.22 * m_level));
        // The pen is 2 wide and centred on its path, so a path 1 inside the edge keeps the whole
        // border within the widget.
        p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 24, 24);
    }

private:
    bool m_aligned = false;
    double m_level = 0;
    QVariantAnimation* m_animation = nullptr;
};

QiblaPage::QiblaPage(Scope& scope, QWidget* parent)
    : PageFrame(Title([](const AppLocalizations& l) { return l.qiblaTitle(); }), parent), m_scope(scope)
{
    setObjectName(QStringLiteral("page-qibla"));
    m_stack = new QStackedWidget(this);
    m_noPlace = buildNoPlace();
    m_compass = buildCompass();
    m_stack->addWidget(m_noPlace);
    m_stack->addWidget(m_compass);
    bodyLayout()->setContentsMargins(0, 0, 0, 0);
    bodyLayout()->addWidget(m_stack, 1);

    // The generic parameters let one lambda serve providers of different value types. Both values
    // are ignored, since refresh() reads the current ones itself.
    auto update = [this](const auto&, const auto&) { m_refresh.request(); };
    m_targetSub = m_scope.listen(qiblaTargetProvider, update, this);
    m_compassSub = m_scope.listen(compassProvider, update, this);
    // Takes the state as it stands before listening, so a page opened while already aligned gives
    // no tap; only a later turn into the qibla does.
    m_aligned = m_scope.read(qiblaAlignedProvider);
    m_alignedSub = m_scope.listen(
        qiblaAlignedProvider, [this](bool, bool next) { onAligned(next); }, this);
    // Every position the live stream holds moves the origin, also the last one
    // kept while it reloads or fails.
    m_liveSub = m_scope.listen(
        qiblaLiveFixProvider,
        [this](const AsyncValue<LocationFix>&, const AsyncValue<LocationFix>& next) {
            if (next.hasValue()) {
                m_scope.notifier(qiblaOriginProvider).follow(next.value());
            }
        },
        this);
    // The listener above reports changes, so a position the stream already holds is passed on
    // here, ahead of the first refresh.
    if (const AsyncValue<LocationFix>& live = m_scope.read(qiblaLiveFixProvider); live.hasValue()) {
        m_scope.notifier(qiblaOriginProvider).follow(live.value());
    }
    refresh();
}

QiblaPage::~QiblaPage() = default;

void QiblaPage::onAligned(bool aligned)
{
    // Only the step from false to true counts. A repeated true or a turn away gives no tap, and
    // the state is stored before anything else so that the next change compares with this one.
    const bool turnedIn = aligned && !m_aligned;
    m_aligned = aligned;
    if (turnedIn) {
        spawnBackground(m_scope.read(hapticsProvider)->play(HapticKind::tap), QStringLiteral("qibla alignment tap"));
    }
    m_refresh.request();
}

void QiblaPage::showRefreshError()
{
    // The notice sits on the compass page, so that page has to come forward even if the chooser
    // was showing.
    m_stack->setCurrentWidget(m_compass);
    m_notice->setVisible(true);
    m_notice->setNotice(NoticeLine::Kind::error, AppLocalizations::of(this).screenError());
}

QWidget* QiblaPage::buildNoPlace()
{
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("qiblaNoPlace"));
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(16, 32, 16, 16);
    column->setSpacing(16);
    // With a stretch of 1 above and 2 below, the content sits a third of the way down the spare
    // height: of 300 spare pixels, 100 go above it and 200 below.
    column->addStretch(1);
    column->addWidget(new IconView(icons::explore, 48, PaletteRole::accent, page), 0, Qt::AlignHCenter);
    m_chooseCity = new QPushButton(page);
    m_chooseCity->setObjectName(QStringLiteral("qiblaChooseCityButton"));
    m_chooseCity->setProperty("veluRole", QStringLiteral("filled"));
    connect(m_chooseCity, &QPushButton::clicked, this,
            [this] { m_scope.read(routerProvider)->push(location::prayerPlace()); });
    column->addWidget(m_chooseCity, 0, Qt::AlignHCenter);
    column->addWidget(buildGpsButton(page), 0, Qt::AlignHCenter);
    column->addStretch(2);
    return page;
}

// Called once for each page of the stack. The list it appends to is how refresh() reaches both
// buttons to set their text and icon, which are not set here.
QPushButton* QiblaPage::buildGpsButton(QWidget* parent)
{
    auto* button = new QPushButton(parent);
    button->setObjectName(QStringLiteral("qiblaGpsButton"));
    button->setProperty("veluRole", QStringLiteral("outlined"));
    // Always enabled: a second press while a request runs starts another.
    connectPageAction(button, this, QStringLiteral("qibla GPS button"), [this] { return useGps(); });
    m_gpsButtons.append(button);
    return button;
}

QWidget* QiblaPage::buildCompass()
{
    QVBoxLayout* column = nullptr;
    QScrollArea* scroll = makeScrollList(this, QStringLiteral("qiblaCompass"), 16, &column);
    QWidget* content = scroll->widget();

    m_notice = new NoticeLine(NoticeLine::Kind::info, QString(), content);
    m_notice->setObjectName(QStringLiteral("qiblaNotice"));
    column->addWidget(m_notice);
    column->addSpacing(12);

    m_area = new DialArea(content);
    auto* areaColumn = new QVBoxLayout(m_area);
    areaColumn->setContentsMargins(8, 16, 8, 16);
    areaColumn->setSpacing(0);
    m_dial = new CompassDial(m_area);
    areaColumn->addWidget(m_dial);
    areaColumn->addSpacing(16);
    m_bearing = label(QStringLiteral("qiblaBearingText"), TextStyle::titleLarge, PaletteRole::ink, m_area);
    m_bearing->setAlignment(Qt::AlignCenter);
    areaColumn->addWidget(m_bearing);
    m_status = label(QStringLiteral("qiblaStatusText"), TextStyle::bodyMedium, PaletteRole::inkMuted, m_area);
    m_status->setAlignment(Qt::AlignCenter);
    areaColumn->addWidget(m_status);
    column->addWidget(m_area);

    column->addSpacing(24);
    auto* divider = new QFrame(content);
    divider->setProperty("veluRole", QStringLiteral("divider"));
    divider->setFixedHeight(1);
    column->addWidget(divider);
    column->addSpacing(16);

    // refresh() shows either this block or the label after it, never both, so the two share one
    // place in the column.
    m_distance = buildDistance();
    m_distance->setParent(content);
    column->addWidget(m_distance);
    m_atKaaba = label(QStringLiteral("qiblaAtKaabaText"), TextStyle::bodyLarge, PaletteRole::ink, content);
    column->addWidget(m_atKaaba);

    column->addSpacing(16);
    column->addWidget(buildGpsButton(content), 0, Qt::AlignLeading);
    column->addStretch(1);
    return scroll;
}

QWidget* QiblaPage::buildDistance()
{
    auto* block = new QWidget(this);
    block->setObjectName(QStringLiteral("qiblaDistance"));
    auto* column = new QVBoxLayout(block);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* header = new QHBoxLayout;
    header->setSpacing(12);
    auto* photo = new QLabel(block);
    photo->setObjectName(QStringLiteral("qibla-kaaba-photo"));
    photo->setFixedSize(56, 56);
    photo->setPixmap(kaabaPhoto());
    markDecorative(photo);
    header->addWidget(photo);
    m_distanceTitle = label(QStringLiteral("qiblaDistanceTitle"), TextStyle::bodySmall, PaletteRole::inkMuted, block);
    header->addWidget(m_distanceTitle, 1);
    column->addLayout(header);
    column->addSpacing(8);

    auto* line = new QHBoxLayout;
    line->setSpacing(8);
    m_main = label(QStringLiteral("qiblaDistanceMain"), TextStyle::headlineSmall, PaletteRole::ink, block);
    // Kilometres and metres stay on one line; the centimetres beside them take the remaining width
    // through their stretch and may wrap.
    m_main->setWordWrap(false);
    m_cm = label(QStringLiteral("qiblaDistanceCm"), TextStyle::bodyMedium, PaletteRole::inkMuted, block);
    line->addWidget(m_main, 0, Qt::AlignBottom);
    line->addWidget(m_cm, 1, Qt::AlignBottom);
    column->addLayout(line);
    m_miles = label(QStringLiteral("qiblaDistanceMiles"), TextStyle::bodyMedium, PaletteRole::inkMuted, block);
    column->addWidget(m_miles);
    column->addSpacing(8);

    m_liveRow = new QWidget(block);
    m_liveRow->setObjectName(QStringLiteral("qibla-live"));
    auto* liveLine = new QHBoxLayout(m_liveRow);
    liveLine->setContentsMargins(0, 0, 0, 0);
    liveLine->setSpacing(6);
    liveLine->addWidget(new IconView(icons::gpsFixed, 16, PaletteRole::tertiary, m_liveRow), 0, Qt::AlignVCenter);
    m_liveText = label(QStringLiteral("qiblaLiveText"), TextStyle::bodySmall, PaletteRole::tertiary, m_liveRow);
    liveLine->addWidget(m_liveText, 1);
    column->addWidget(m_liveRow);
    m_originLine = label(QStringLiteral("qiblaOriginLine"), TextStyle::bodySmall, PaletteRole::inkMuted, block);
    column->addWidget(m_originLine);
    return block;
}

void QiblaPage::retranslate()
{
    PageFrame::retranslate();
    // Until the constructor has made the stack there is nothing to write to; its closing refresh()
    // supplies the first texts.
    if (m_stack) {
        m_refresh.runNow();
    }
}

void QiblaPage::changeEvent(QEvent* event)
{
    PageFrame::changeEvent(event);
    // The GPS icon is drawn in a colour taken from the palette during refresh(), so it has to be
    // made again when the palette or style changes.
    if (m_stack && (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)) {
        m_refresh.runNow();
    }
}

// Writes the widgets from the providers' current values, keeping nothing between runs, so it can
// be called at any time after the constructor has built both pages. It ends early in two cases,
// without a target and at the Kaaba, and the widgets skipped then are hidden ones that keep their
// last content.
void QiblaPage::refresh()
{
    const AppLocalizations& l10n = AppLocalizations::of(this);
    const QString language = l10n.localeName();
    const VeluPalette palette = paletteOf(this);

    // These belong to the chooser too, so they are set before the return for a missing target.
    m_chooseCity->setText(l10n.qiblaChooseCity());
    for (QPushButton* button : std::as_const(m_gpsButtons)) {
        button->setText(l10n.qiblaUseGps());
        button->setIcon(iconOf(icons::myLocation, 20, palette.primary, 24));
    }

    const std::optional<QiblaTarget>& target = m_scope.read(qiblaTargetProvider);
    if (!target) {
        m_stack->setCurrentWidget(m_noPlace);
        return;
    }
    m_stack->setCurrentWidget(m_compass);

    const AsyncValue<CompassReading>& compass = m_scope.read(compassProvider);
    // Null while there is no reading; everything below that uses the heading or the flat and
    // calibration flags has to allow for it.
    const CompassReading* reading = compass.valueOrNull();
    const bool aligned = m_scope.read(qiblaAlignedProvider);
    const QString degrees = bearingDegrees(target->bearingDeg, language);

    // At most one notice shows, the most serious first: a device that needs calibration and is
    // also tilted is only asked to calibrate. A compass error still gives the bearing in degrees,
    // which can be used without the dial turning.
    QString notice;
    if (compass.hasError()) {
        notice = l10n.qiblaNoCompass(degrees);
    } else if (reading && reading->needsCalibration) {
        notice = l10n.qiblaCalibrate();
    } else if (reading && !reading->flat) {
        notice = l10n.qiblaHoldFlat();
    }
    m_notice->setVisible(!notice.isEmpty());
    m_notice->setNotice(NoticeLine::Kind::info, notice);

    m_area->setAligned(aligned);
    // Adding the declination turns a heading from magnetic north into one from true north, which
    // the bearing is compared with. The sum is not wrapped here: 350 + 12 goes to the dial as 362.
    // Without a reading the heading is 0.
    m_dial->setState(
        {reading ? reading->heading + target->declinationDeg : 0.0, target->bearingDeg, aligned, l10n.qiblaNorth()});
    m_bearing->setText(l10n.qiblaBearing(degrees));

    m_status->setVisible(reading != nullptr);
    // Taken fresh from the text style on each run, so the heavier weight of the aligned state is
    // gone once the device turns away.
    QFont statusFont = textFont(TextStyle::bodyMedium);
    if (aligned) {
        // One label carries two object names, one for each state, so a lookup by name has to know
        // which state the page is in.
        m_status->setObjectName(QStringLiteral("qibla-aligned"));
        m_status->setText(l10n.qiblaAligned());
        statusFont.setWeight(QFont::DemiBold);
        m_status->setRole(PaletteRole::tertiary);
    } else {
        m_status->setObjectName(QStringLiteral("qiblaStatusText"));
        m_status->setText(l10n.qiblaTurn());
        m_status->setRole(PaletteRole::inkMuted);
    }
    m_status->setFont(statusFont);

    const double distance = target->distanceM;
    // A distance of 0.6 m counts as being at the Kaaba, 1.0 m as away. NaN fails the comparison,
    // so it is tested separately and counts as away.
    const bool away = distance >= 1.0 || std::isnan(distance);
    m_distance->setVisible(away);
    m_atKaaba->setVisible(!away);
    m_atKaaba->setText(l10n.qiblaAtKaaba());
    if (!away) {
        return;
    }
    m_distanceTitle->setText(l10n.qiblaDistanceTitle());
    const DistanceTexts texts = distanceTexts(l10n, language, distance);
    m_main->setText(texts.main);
    m_cm->setText(texts.centimetres);
    m_miles->setText(texts.miles);

    const QiblaOrigin& origin = target->origin;
    // Accuracy is optional and shown in whole units: 12.4 becomes 12 and 12.5 becomes 13.
    const QString accuracy = origin.accuracy ? localizedGrouped(std::llround(*origin.accuracy), language) : QString();
    // The live row needs both a live origin and an accuracy. The origin line's visibility further
    // down is the exact opposite, so one of the two always shows within the block.
    m_liveRow->setVisible(origin.isLive && origin.accuracy);
    m_liveText->setText(origin.isLive && origin.accuracy ? l10n.qiblaLive(accuracy) : QString());
    QString line;
    // An accuracy outranks a place name, and a place saved from GPS is worded differently from a
    // chosen city. A live origin without accuracy falls through to the place, and with no place
    // either the line is blank.
    if (origin.isLive && origin.accuracy) {
        line.clear();
    } else if (origin.accuracy) {
        line = l10n.qiblaAccuracy(accuracy);
    } else if (origin.place && origin.place->fromGps) {
        line = l10n.qiblaFromSaved(placeNameIn(language, *origin.place));
    } else if (origin.place) {
        line = l10n.qiblaFromCity(placeNameIn(language, *origin.place));
    }
    m_originLine->setVisible(!(origin.isLive && origin.accuracy));
    m_originLine->setText(line);
}

QCoro::Task<void> QiblaPage::useGps()
{
    // The page may be deleted during the wait, so everything needed afterwards is copied first: a
    // guarded pointer to the page, the scope's address and a token that tells whether the scope
    // still exists.
    QPointer<QiblaPage> self(this);
    Scope* scope = &m_scope;
    const AliveToken alive = scope->aliveToken();
    const LocationResult result = co_await scope->notifier(qiblaOriginProvider).useGps();
    // Checked before the result, since both the success path and the page's own code use the
    // scope.
    if (!alive) {
        co_return;
    }
    // A fix is acted on even if the page has gone, because this needs only the scope; the failure
    // bar below needs the page as its parent.
    if (std::holds_alternative<LocationFix>(result)) {
        // Check the permission again: it is held now, so live following starts.
        scope->invalidate(qiblaLiveFixProvider);
        co_return;
    }
    if (!self) {
        co_return;  // the screen was left meanwhile
    }
    const AppLocalizations& l10n = AppLocalizations::of(self);
    // A failure bar with its way on, which stays as long as the others.
    SnackBar::show(self, std::holds_alternative<LocationDenied>(result) ? l10n.qiblaDenied() : l10n.qiblaUnavailable(),
                   l10n.qiblaSearchCity(), [self] {
                       if (self)
                           self->m_scope.read(routerProvider)->push(location::prayerPlace());
                   });
}

}  // namespace velu
