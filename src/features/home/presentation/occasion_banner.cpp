/*
 * Puts a tappable card on the page for the occasion that falls on the clock's date, and collapses
 * to no height when there is none or the day was dismissed. rebuild() does all the work: it
 * discards the old card, reads the clock and the stored dismissal, then makes a new card. The
 * constructor calls it once, and changes of the dismissal or the locale call it again. The date
 * and occasion it stores are what a later tap or dismissal acts on.
 */
#include "features/home/presentation/occasion_banner.h"

#include "core/l10n/locale_controller.h"
#include "core/router/router.h"
#include "core/router/router_provider.h"
#include "core/theme/text_styles.h"
#include "core/time/clock_provider.h"
#include "core/ui/close_button.h"
#include "core/ui/icons.h"
#include "core/ui/page_action.h"
#include "core/ui/soft_card.h"
#include "core/ui/theme/palette_theme.h"
#include "core/ui/themed_label.h"
#include "features/home/application/occasion_settings.h"
#include "features/home/domain/occasion.h"
#include "l10n/gen/app_localizations.h"

#include <QAbstractButton>
#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace velu {

namespace {

constexpr int kIconSize = 24;
constexpr int kSpacing = 12;
constexpr int kSpaceBelow = 16;

// The switch has no default, so a compiler can warn when an occasion is added without a glyph; the
// info icon covers a value outside the enumerators.
char16_t glyphOf(Occasion occasion)
{
    switch (occasion) {
    case Occasion::friday:
        return icons::menuBook;
    case Occasion::ramadan:
        return 0xF03D;  // nightlight: a crescent
    case Occasion::arafah:
        return icons::volunteerActivism;
    case Occasion::eidFitr:
    case Occasion::eidAdha:
        return 0xEA65;  // celebration
    case Occasion::newYear:
        return 0xEBCC;  // calendar_month
    }
    return icons::info;
}

// One icon glyph in a palette role, painted at every paint so it follows the theme.
class OccasionIcon : public QWidget {
public:
    OccasionIcon(char16_t glyph, QWidget* parent) : QWidget(parent), m_glyph(glyph)
    {
        setFixedSize(kIconSize, kIconSize);
        // Mouse events pass through to the widget beneath, so a click on the icon can still count
        // as a tap on the card.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        paintIcon(p, rect(), m_glyph, kIconSize, paletteOf(this).accent);
    }

private:
    char16_t m_glyph;
};

}  // namespace

OccasionBanner::OccasionBanner(Scope& scope, QWidget* parent) : QWidget(parent), m_scope(scope)
{
    setObjectName(QStringLiteral("occasionBanner"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Hiding takes effect at once, and a new interface language rewrites the card.
    scope.listen(
        occasionDismissedProvider, [this](const auto&, const auto&) { rebuild(); }, this);
    // Must be read before the first rebuild(), which writes the card's texts in m_language.
    m_language = scope.read(resolvedLocaleProvider);
    scope.listen(
        resolvedLocaleProvider,
        [this](const AppLocale&, const AppLocale& next) {
            m_language = next;
            rebuild();
        },
        this);
    rebuild();
}

OccasionBanner::~OccasionBanner() = default;

void OccasionBanner::rebuild()
{
    // Not deleted at once: the close button may be in the middle of its click.
    if (m_card) {
        m_card->hide();
        m_card->deleteLater();
        // Cleared by hand because QPointer stays set until the deferred deletion runs, and
        // paintEvent() would go on tinting the outgoing card.
        m_card = nullptr;
    }
    // Reset before the early return below, so that open() does nothing and shownOccasion() reports
    // none on an empty banner.
    m_shown.reset();
    auto* layout = static_cast<QVBoxLayout*>(this->layout());
    layout->setContentsMargins(0, 0, 0, 0);

    // Kept as a member so a click after midnight still dismisses or opens the day this card was
    // built for.
    m_today = m_scope.read(clockProvider)().toLocalTime().date();
    const auto occasion = occasionOn(m_today);
    const auto& dismissed = m_scope.read(occasionDismissedProvider);
    // The stored value is compared with today's key, so a dismissal from an earlier day no longer
    // matches and needs no clearing.
    if (!occasion || dismissed == occasionDayKey(m_today)) {
        updateGeometry();
        return;
    }
    m_shown = occasion;

    const AppLocale& language = m_language;
    const OccasionCopy copy = occasionCopy(lookupAppLocalizations(language), *occasion, m_today, language);

    // The card first, so its content fills in place.
    m_card = new SoftCard(nullptr, false, this);
    auto* content = new QWidget(m_card);
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(kSpacing);
    auto* icon = new OccasionIcon(glyphOf(*occasion), content);
    icon->setObjectName(QStringLiteral("occasionIcon"));
    row->addWidget(icon, 0, Qt::AlignVCenter);

    auto* texts = new QVBoxLayout;
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(2);
    auto* title = new ThemedLabel(copy.title, TextStyle::titleMedium, PaletteRole::ink, content);
    title->setObjectName(QStringLiteral("occasionTitleLabel"));
    title->setWordWrap(true);
    auto* body = new ThemedLabel(copy.body, TextStyle::bodyMedium, PaletteRole::inkMuted, content);
    body->setObjectName(QStringLiteral("occasionBodyLabel"));
    body->setWordWrap(true);
    texts->addWidget(title);
    texts->addWidget(body);
    // The stretch gives the texts all the width the icon and button leave, which is the width
    // their words wrap to.
    row->addLayout(texts, 1);

    auto* close = new CloseButton(CloseButton::Look::plain, content);
    close->setObjectName(QStringLiteral("home-occasion-dismiss"));
    close->setToolTip(lookupAppLocalizations(language).occasionHideToday());
    close->setAccessibleName(close->toolTip());
    connect(close, &QAbstractButton::clicked, this, &OccasionBanner::dismiss);
    row->addWidget(close, 0, Qt::AlignVCenter);

    m_card->setChild(content);
    m_card->setObjectName(QStringLiteral("home-occasion"));
    // Remembered so that paintEvent() can tell a changed palette from an ordinary repaint.
    m_fill = paletteOf(this).tint;
    m_card->setFill(m_fill);
    m_card->setTapAction([this] { open(); });
    layout->addWidget(m_card);
    // The gap below belongs to the banner and is set only with a card, so an empty banner leaves
    // no blank strip on the page.
    layout->setContentsMargins(0, 0, 0, kSpaceBelow);
    updateGeometry();
}

void OccasionBanner::paintEvent(QPaintEvent* event)
{
    // The card's tint follows the palette in force (theme changes blend it).
    const QColor tint = paletteOf(this).tint;
    if (m_card && tint != m_fill) {
        m_fill = tint;
        m_card->setFill(tint);
    }
    QWidget::paintEvent(event);
}

// Hides nothing itself: the card goes when the change of occasionDismissedProvider reaches the
// listener and rebuild() finds the day's key.
void OccasionBanner::dismiss()
{
    runPageAction(this, QStringLiteral("occasion dismissal"),
                  [this] { return m_scope.notifier(occasionDismissedProvider).dismiss(m_today); });
}

void OccasionBanner::open()
{
    if (!m_shown)
        return;
    // Runs from the card's tap action, where an exception must not escape into Qt's event
    // handling; a failed navigation is reported and the banner stays.
    try {
        m_scope.read(routerProvider)->go(occasionRoute(*m_shown, m_today));
    } catch (...) {
        reportUncaughtError(std::current_exception(), QStringLiteral("occasion banner"));
    }
}

}  // namespace velu
