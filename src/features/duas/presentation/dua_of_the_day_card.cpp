/*
 * Builds the home card in two stages. The constructor picks the range for today's index and lays
 * out an empty placeholder, and showCard() swaps in the real card, either at once or when the
 * first frame is signalled. The sprig is a child outside the layout, so placeSprig() sets its
 * position by hand after each resize or change of direction.
 */
#include "features/duas/presentation/dua_of_the_day_card.h"

#include "core/app/app_lifecycle.h"
#include "core/time/clock_provider.h"
#include "core/ui/decorative.h"
#include "core/ui/leaf_sprig.h"
#include "core/ui/theme/palette_theme.h"
#include "features/duas/domain/quranic_duas.h"
#include "features/duas/presentation/quranic_dua_card.h"

#include <QEvent>
#include <QVBoxLayout>

namespace velu {
namespace {

constexpr int kSprig = 56;
// The sprig is 56 high and sits at y = 0 while the column starts at 24, so its upper 24 pixels
// stand clear and the lower 32 overlap the card.
constexpr int kAbove = 24;
constexpr int kFromEnd = 48;

QColor sprigColour(const QWidget* widget)
{
    return withAlpha(paletteOf(widget).accent, 0.55);
}

}  // namespace

qint64 DuaOfTheDayCard::dayIndex(const QDateTime& now)
{
    // The local calendar date taken as a UTC day, so the index steps at local midnight.
    return QDate(1970, 1, 1).daysTo(now.date());
}

DuaOfTheDayCard::DuaOfTheDayCard(Scope& scope, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("home-dua-of-the-day"));
    m_range = duaOfTheDay(dayIndex(scope.read(clockProvider)()));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, kAbove, 0, 0);
    m_placeholder = new QWidget(this);
    m_placeholder->setFixedHeight(QuranicDuaCard::kPlaceholderHeight);
    column->addWidget(m_placeholder);
    m_sprig = new LeafSprig(sprigColour(this), kSprig, this);
    m_sprig->setObjectName(QStringLiteral("dua-of-the-day-sprig"));
    // The sprig lies over the card, so clicks on it have to fall through to what is beneath.
    m_sprig->setAttribute(Qt::WA_TransparentForMouseEvents);
    markDecorative(m_sprig);
    // The verses come from the Quran database: the home page opens it only
    // after its first frame, so the start stays lean.
    const std::shared_ptr<AppLifecycle> lifecycle = scope.read(appLifecycleProvider);
    // showCard() raises the sprig, so this must come after the sprig is made. When the card is
    // made here, cardShown is emitted before a caller can connect; card() tells the two cases
    // apart.
    if (lifecycle->firstFrameSeen())
        showCard(scope);
    else
        connect(
            lifecycle.get(), &AppLifecycle::firstFrame, this, [this, &scope] { showCard(scope); },
            Qt::SingleShotConnection);
    placeSprig();
}

DuaOfTheDayCard::~DuaOfTheDayCard() = default;

void DuaOfTheDayCard::showCard(Scope& scope)
{
    if (m_card)
        return;
    m_card = new QuranicDuaCard(scope, m_range, this);
    layout()->replaceWidget(m_placeholder, m_card);
    delete m_placeholder;
    m_placeholder = nullptr;
    m_card->show();
    // The new card is the youngest child and would be stacked over the sprig.
    m_sprig->raise();
    Q_EMIT cardShown();
}

void DuaOfTheDayCard::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeSprig();
}

void DuaOfTheDayCard::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LayoutDirectionChange)
        placeSprig();
}

void DuaOfTheDayCard::paintEvent(QPaintEvent*)
{
    // Follow a theme change, which repaints without rebuilding.
    m_sprig->setColour(sprigColour(this));
}

void DuaOfTheDayCard::placeSprig()
{
    // At a width of 400 the sprig starts at 400 - 48 - 56 = 296, leaving 48 free at the right;
    // right to left it starts at 48.
    const int x = layoutDirection() == Qt::RightToLeft ? kFromEnd : width() - kFromEnd - kSprig;
    m_sprig->setGeometry(x, 0, kSprig, kSprig);
    m_sprig->raise();
}

const Provider<HomeCardBuilder> duaOfTheDayCardProvider{
    "duaOfTheDayCardProvider", [](Ref&) {
        return HomeCardBuilder(
            [](Scope& scope, QWidget* parent) -> QWidget* { return new DuaOfTheDayCard(scope, parent); });
    }};

}  // namespace velu
