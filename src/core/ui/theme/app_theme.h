#pragma once

#include "core/state/state.h"
#include "core/theme/palette.h"
#include "core/theme/theme_choice.h"

#include <QObject>
#include <QPointer>

class QVariantAnimation;

namespace velu {

// Shows the theme of a scope's theme choice on the whole application and keeps
// it current: a new choice, or a change of the operating system's setting
// while the choice is "system". The style sheet and colour scheme switch at
// once; painted surfaces (paletteOf) blend to the new palette over 200 ms,
// linearly, or at once while motion is reduced. The root view owns one per
// scope; it does not own the scope.
class AppTheme : public QObject {
    Q_OBJECT
public:
    explicit AppTheme(Scope& scope, QObject* parent = nullptr);
    ~AppTheme() override;

    // The palette shown once the current transition ends.
    PaletteKind target() const { return m_target; }
    bool isAnimating() const;

    // The transition's length in milliseconds.
    static constexpr int kTransitionMs = 200;

Q_SIGNALS:
    // After each step of a transition and after an immediate switch.
    void paletteChanged();

private:
    void show(PaletteKind kind, bool animate);
    void repaintAll();

    Scope& m_scope;
    PaletteKind m_target = PaletteKind::beige;
    VeluPalette m_from;
    QPointer<QVariantAnimation> m_animation;
    bool m_shown = false;
};

}  // namespace velu
