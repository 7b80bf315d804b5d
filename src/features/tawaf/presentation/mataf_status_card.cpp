/*
 * Asks the location service for a position and shows whether it lies in the court, with a photo, a
 * message and a button. The first showing starts a check only if permission is already there; the
 * button starts one at any time. All that is shown follows from m_checking and m_result: check()
 * changes them around its wait, and refresh() derives texts, visibility, focus and border colour
 * from them. A change to either therefore needs a refresh() after it.
 */
#include "features/tawaf/presentation/mataf_status_card.h"

#include "core/location/location_service.h"
#include "core/platform/assets.h"
#include "core/state/state.h"
#include "core/text/digits.h"
#include "core/ui/accessible_role.h"
#include "core/ui/chip.h"
#include "core/ui/decorative.h"
#include "core/ui/icon_view.h"
#include "core/ui/icons.h"
#include "core/ui/l10n/language_of.h"
#include "core/ui/page_action.h"
#include "core/ui/progress_ring.h"
#include "core/ui/star_mark.h"
#include "core/ui/theme/palette_theme.h"
#include "core/ui/themed_label.h"
#include "features/qibla/domain/qibla_geometry.h"
#include "l10n/gen/app_localizations.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QImageReader>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace velu {

namespace {

constexpr double kRadius = 20;
constexpr double kBorder = 2;

double distanceOf(const LocationFix& fix)
{
    return qiblaFrom(fix.latitude, fix.longitude).distance;
}

// What the card shows for its state: the icon, the colour's role and the message.
struct StatusLook {
    char16_t icon;
    PaletteRole role;
};

// Picks icon and colour in the same order of cases as messageOf() picks the text; a new kind of
// result has to be added to both, or the card contradicts itself.
StatusLook lookOf(const std::optional<LocationResult>& result)
{
    // No answer yet, as on a card that has not checked.
    if (!result)
        return {icons::myLocation, PaletteRole::primary};
    if (std::holds_alternative<LocationDenied>(*result))
        return {icons::locationDisabled, PaletteRole::error};
    if (std::holds_alternative<LocationUnavailable>(*result))
        return {icons::locationSearching, PaletteRole::error};
    switch (matafStatusOf(*result)) {
    case MatafStatus::inside:
        return {icons::checkCircleOutline, PaletteRole::tertiary};
    case MatafStatus::outside:
        return {icons::doNotDisturb, PaletteRole::error};
    case MatafStatus::unknown:
        // Leaves the switch for the neutral look below, so an uncertain position is not coloured
        // as an error.
        break;
    }
    return {icons::helpOutline, PaletteRole::primary};
}

QString messageOf(const AppLocalizations& l10n, const LocationResult& result)
{
    if (std::holds_alternative<LocationDenied>(result))
        return l10n.matafDenied();
    if (std::holds_alternative<LocationUnavailable>(result))
        return l10n.matafUnavailable();
    switch (matafStatusOf(result)) {
    case MatafStatus::inside:
        return l10n.matafInside();
    case MatafStatus::outside:
        return l10n.matafOutside();
    case MatafStatus::unknown:
        break;
    }
    return l10n.matafUnknown();
}

// The court's picture across the card's top, cropped to fill and held a
// little below the centre, so the Kaaba and the walkers around it show.
// Decoded once, at the screen's width.
class MatafPhoto : public QWidget {
public:
    explicit MatafPhoto(QWidget* parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("mataf-photo"));
        setFixedHeight(112);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        markDecorative(this);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        // Loading waits for the first paint, so a card that is never shown decodes nothing.
        if (m_image.isNull())
            load();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        const QRectF box(rect());
        QPainterPath clip;
        // The photo lies inside the border, so its corner radius is 20 - 2 = 18, the border's
        // inner edge. Only the upper corners are rounded; the lower edge meets the text row.
        const double r = kRadius - kBorder;
        clip.moveTo(box.bottomLeft());
        clip.lineTo(box.left(), box.top() + r);
        // Qt counts angles anticlockwise from three o'clock: from 180, the left side, a sweep of
        // -90 runs clockwise to the top.
        clip.arcTo(QRectF(box.left(), box.top(), 2 * r, 2 * r), 180, -90);
        clip.lineTo(box.right() - r, box.top());
        clip.arcTo(QRectF(box.right() - 2 * r, box.top(), 2 * r, 2 * r), 90, -90);
        clip.lineTo(box.bottomRight());
        clip.closeSubpath();
        p.setClipPath(clip);
        if (m_image.isNull()) {
            // A picture that could not be read leaves a tinted area of the same shape, and the
            // division by its size below is not reached.
            p.fillRect(box, paletteOf(this).tint);
            return;
        }
        // The larger ratio makes the picture cover the box. For a box of 356 by 112 and an image
        // of 1068 by 712 it is 1/3, so a strip of 1068 by 336 is shown, starting at (712 - 336) *
        // 0.6 = 225.6 from the top.
        const double scale = std::max(box.width() / m_image.width(), box.height() / m_image.height());
        const QSizeF shown(box.width() / scale, box.height() / scale);
        constexpr double kBelowCentre = 0.6;  // 0.5 would centre it
        const QRectF source((m_image.width() - shown.width()) / 2, (m_image.height() - shown.height()) * kBelowCentre,
                            shown.width(), shown.height());
        p.drawImage(box, m_image, source);
    }

private:
    void load()
    {
        QImageReader reader(assetPath(QStringLiteral("assets/images/home/tawaf.webp")));
        const QSize full = reader.size();
        const int width = photoDecodeWidth(this);
        // Only ever scales down, keeping the proportions: 1600 by 900 at a target width of 800
        // decodes to 800 by 450. The minimum of 1 keeps a very flat image from getting a height of
        // zero.
        if (full.isValid() && full.width() > width)
            reader.setScaledSize(QSize(width, std::max(1, full.height() * width / full.width())));
        m_image = reader.read();
    }

    QImage m_image;
};

}  // namespace

// Rounds to whole units: 850.4 gives 850 metres, 2600 gives 3 kilometres. Only the kilometres are
// grouped, as they can run into the thousands.
QString matafDistanceText(const AppLocalizations& l10n, const QString& language, double metres)
{
    if (metres >= 1000)
        return l10n.matafKilometres(localizedGrouped(std::llround(metres / 1000), language));
    return l10n.matafMetres(localizedDigits(std::llround(metres), language));
}

MatafStatus matafStatusOf(const LocationResult& result)
{
    // Only a fix carries a position. Denied and unavailable also come out as unknown, so lookOf()
    // and messageOf() test for those two before they ask here.
    if (const auto* fix = std::get_if<LocationFix>(&result))
        return matafStatusFor(distanceOf(*fix), fix->accuracy);
    return MatafStatus::unknown;
}

MatafStatusCard::MatafStatusCard(Scope& scope, QWidget* parent) : QWidget(parent), m_scope(scope)
{
    setObjectName(QStringLiteral("mataf-status"));
    setAttribute(Qt::WA_StyledBackground, false);
    auto* column = new QVBoxLayout(this);
    // Leaves the border's width free on all sides; child widgets paint over the card and would
    // cover it otherwise.
    column->setContentsMargins(int(kBorder), int(kBorder), int(kBorder), int(kBorder));
    column->setSpacing(0);
    m_photo = new MatafPhoto(this);
    column->addWidget(m_photo);

    auto* row = new QHBoxLayout;
    row->setContentsMargins(14, 12, 14, 8);
    row->setSpacing(12);
    auto* iconSlot = new QVBoxLayout;
    iconSlot->setContentsMargins(0, 8, 0, 0);
    m_icon = new IconView(icons::myLocation, 24, PaletteRole::primary, this);
    m_icon->setObjectName(QStringLiteral("matafIcon"));
    m_icon->setFixedSize(24, 24);
    iconSlot->addWidget(m_icon);
    m_spinner = new ProgressRing(24, this);
    m_spinner->setObjectName(QStringLiteral("matafSpinner"));
    iconSlot->addWidget(m_spinner);
    iconSlot->addStretch(1);
    row->addLayout(iconSlot);

    auto* texts = new QVBoxLayout;
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(4);
    m_checkingText = new ThemedLabel(QString(), TextStyle::bodyLarge, PaletteRole::ink, this);
    m_checkingText->setObjectName(QStringLiteral("matafChecking"));
    m_message = new ThemedLabel(QString(), TextStyle::titleSmall, PaletteRole::primary, this);
    m_message->setObjectName(QStringLiteral("matafMessage"));
    m_detail = new ThemedLabel(QString(), TextStyle::bodySmall, PaletteRole::inkMuted, this);
    m_detail->setObjectName(QStringLiteral("matafDetail"));
    m_note = new ThemedLabel(QString(), TextStyle::bodySmall, PaletteRole::inkMuted, this);
    m_note->setObjectName(QStringLiteral("matafNote"));
    // All four labels are always in the layout; refresh() shows the ones that fit the state, and
    // hidden ones take no room.
    for (ThemedLabel* label : {m_checkingText, m_message, m_detail, m_note}) {
        label->setWordWrap(true);
        texts->addWidget(label);
    }
    m_checkingText->setContentsMargins(0, 8, 0, 8);
    m_message->setContentsMargins(0, 8, 0, 0);
    m_button = makeTextButton(QString(), this);
    m_button->setObjectName(QStringLiteral("matafCheckButton"));
    // The prompt button sits on the text's start edge, its padding outside it.
    m_button->setStyleSheet(QStringLiteral("padding-left: 0; padding-right: 0;"));
    connectPageAction(
        m_button, this, QStringLiteral("Mataf check"), [this] { return check(); }, WhileRunning::disabled);
    texts->addWidget(m_button, 0, Qt::AlignLeading);
    row->addLayout(texts, 1);
    column->addLayout(row);
    // The labels and the button were made without text; this sets them and hides what the starting
    // state does not show.
    refresh();
}

MatafStatusCard::~MatafStatusCard() = default;

void MatafStatusCard::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A show event also comes each time the page is returned to; only the first one may start a
    // check by itself.
    if (!m_shownOnce) {
        m_shownOnce = true;
        spawnBackground(checkIfPermitted(), QStringLiteral("Mataf check on opening"));
    }
}

QCoro::Task<void> MatafStatusCard::checkIfPermitted()
{
    // The card can be destroyed while the coroutine waits. The guarded pointer tells so
    // afterwards, and no member may be touched before it is tested.
    QPointer<MatafStatusCard> self(this);
    const std::shared_ptr<LocationService> service = m_scope.read(locationServiceProvider);
    const bool permitted = co_await service->hasPermission();
    // The user may have started a check meanwhile; that one answers.
    if (!self || !permitted || self->m_checking || self->m_result)
        co_return;
    co_await self->check();
}

QCoro::Task<void> MatafStatusCard::check()
{
    QPointer<MatafStatusCard> self(this);
    const std::shared_ptr<LocationService> service = m_scope.read(locationServiceProvider);
    m_checking = true;
    // Shows the spinner before the wait begins. m_result keeps the previous answer meanwhile, so
    // the border holds its last colour during a repeated check.
    refresh();
    // Stands as the answer if the request throws, so the card always leaves the checking state.
    LocationResult result = kLocationUnavailable;
    try {
        result = co_await service->current();
    } catch (...) {
        // The service turns platform failures into an answer; anything else is no position either.
        reportUncaughtError(std::current_exception(), QStringLiteral("Mataf location request"));
    }
    if (!self)
        co_return;
    m_result = result;
    m_checking = false;
    // Has to run before the announcement, which needs the message filled in and visible.
    refresh();
    // The answer comes while the focus stays on the button: it is said at once.
    announceAlert(m_message);
}

QColor MatafStatusCard::statusColour() const
{
    return paletteOf(this).color(lookOf(m_result).role);
}

void MatafStatusCard::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // The texts are set only in refresh(), so running it again is all a language change needs.
    if (event->type() == QEvent::LocaleChange || event->type() == QEvent::LanguageChange)
        refresh();
}

void MatafStatusCard::refresh()
{
    const AppLocalizations& l10n = AppLocalizations::of(this);
    // The button hides while it checks: the focus waits on the line saying so
    // and comes back to the button with the answer, before that line hides,
    // so the next Tab goes on from the button and not from the window's start.
    // Named first: the focus coming back says the button's new name.
    m_button->setText(m_result ? l10n.matafCheckAgain() : l10n.matafCheck());
    if (!m_checking && m_checkingText->hasFocus()) {
        m_button->show();
        m_button->setFocus(Qt::OtherFocusReason);
    }
    const StatusLook look = lookOf(m_result);
    m_icon->setGlyph(look.icon, look.role);
    m_icon->setVisible(!m_checking);
    m_spinner->setVisible(m_checking);

    m_checkingText->setText(l10n.matafChecking());
    m_checkingText->setVisible(m_checking);
    if (m_checking && m_button->hasFocus())
        m_checkingText->setFocus(Qt::OtherFocusReason);
    // Points into m_result, which stays unchanged for the rest of this method. It is null without
    // an answer or when the answer is no position, and then the distance and the note stay hidden.
    const LocationFix* fix = m_result ? std::get_if<LocationFix>(&*m_result) : nullptr;
    m_message->setVisible(!m_checking && m_result);
    m_message->setRole(look.role);
    m_message->setText(m_result ? messageOf(l10n, *m_result) : QString());
    m_detail->setVisible(!m_checking && fix);
    m_note->setVisible(!m_checking && fix);
    if (fix) {
        const QString language = languageOf(this);
        m_detail->setText(l10n.matafDetail(matafDistanceText(l10n, language, distanceOf(*fix)),
                                           localizedGrouped(std::llround(fix->accuracy), language)));
        m_note->setText(l10n.matafFloorNote());
    }
    // Hidden only now, after the focus has moved to the checking line; hiding a focused button
    // would send the focus on to some other widget.
    m_button->setVisible(!m_checking);
    // The border is painted by the card itself and takes its colour from m_result, so no child's
    // change repaints it.
    update();
    Q_EMIT stateChanged();
}

void MatafStatusCard::paintEvent(QPaintEvent*)
{
    const VeluPalette palette = paletteOf(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(statusColour(), kBorder));
    p.setBrush(palette.card);
    // A pen is centred on its path: drawn 1 inside the edge with radius 19, the 2 wide border
    // reaches exactly to the card's edge with an outer radius of 20 and an inner one of 18.
    const double half = kBorder / 2;
    p.drawRoundedRect(QRectF(rect()).adjusted(half, half, -half, -half), kRadius - half, kRadius - half);
}

}  // namespace velu
