/*
 * Turns the scope's theme choice and the system's dark setting into one palette kind and shows it
 * on the application. The constructor shows the first palette without a blend; later changes from
 * either source go through the same refresh into show. There the whole theme is applied first,
 * then an animation publishes blended palettes for paletteOf.
 */
#include "core/ui/theme/app_theme.h"

#include "core/theme/system_appearance.h"
#include "core/theme/theme_controller.h"
#include "core/ui/motion.h"
#include "core/ui/theme/palette_theme.h"

#include <QApplication>
#include <QVariantAnimation>
#include <QWidget>

namespace velu {

AppTheme::AppTheme(Scope& scope, QObject* parent) : QObject(parent), m_scope(scope)
{
    const auto refresh = [this](bool animate) {
        show(effectivePalette(m_scope.read(themeChoiceProvider), SystemAppearance::instance().isDark()), animate);
    };
    refresh(false);
    m_scope.listen(
        themeChoiceProvider, [refresh](const ThemeChoice&, const ThemeChoice&) { refresh(true); }, this);
    connect(&SystemAppearance::instance(), &SystemAppearance::darkChanged, this, [refresh](bool) { refresh(true); });
}

AppTheme::~AppTheme()
{
    if (m_animation)
        m_animation->stop();
}

bool AppTheme::isAnimating() const
{
    // A stopped animation is deleted later by the event loop, so the pointer alone does not prove
    // that it runs.
    return m_animation && m_animation->state() == QAbstractAnimation::Running;
}

void AppTheme::show(PaletteKind kind, bool animate)
{
    if (m_shown && kind == m_target)
        return;
    // Read before the new theme overwrites it. During a transition this is the blend on screen, so
    // a new choice continues from there without a jump.
    const VeluPalette from = paletteOf(nullptr);
    const VeluPalette& to = VeluPalette::of(kind);
    m_target = kind;
    const bool first = !m_shown;
    m_shown = true;
    if (m_animation)
        m_animation->stop();
    applyApplicationTheme(buildPaletteTheme(to));
    const int duration = motionDuration(kTransitionMs);
    if (first || !animate || duration == 0) {
        repaintAll();
        Q_EMIT paletteChanged();
        return;
    }
    auto* animation = new QVariantAnimation(this);
    m_animation = animation;
    animation->setDuration(duration);
    animation->setEasingCurve(QEasingCurve::Linear);
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    connect(animation, &QVariantAnimation::valueChanged, this, [this, from, to](const QVariant& t) {
        setApplicationPalette(blendPalettes(from, to, t.toReal()));
        repaintAll();
        Q_EMIT paletteChanged();
    });
    // applyApplicationTheme has already published the new palette; the old one goes back so that
    // painting starts from it.
    setApplicationPalette(from);
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void AppTheme::repaintAll()
{
    for (QWidget* widget : QApplication::allWidgets()) {
        if (widget->isVisible())
            widget->update();
    }
}

}  // namespace velu
