/*
 * Draws the translation button and keeps it in step with two providers, the active pack and the
 * translation settings. A click never changes the button itself: toggle() writes the setting or
 * opens the translations page, and the listeners then call refresh(), which derives m_selected,
 * the tooltip and the accessible name. paintEvent() reads only that derived state and the pointer,
 * press and focus state.
 */
#include "features/translations/presentation/translation_toggle.h"

#include "core/router/locations.h"
#include "core/router/router.h"
#include "core/router/router_provider.h"
#include "core/state/state.h"
#include "core/ui/icons.h"
#include "core/ui/page_action.h"
#include "core/ui/theme/palette_theme.h"
#include "features/translations/application/translation_providers.h"
#include "features/translations/application/translation_settings_controller.h"
#include "l10n/gen/app_localizations.h"

#include <QEvent>
#include <QPainter>

namespace velu {

TranslationToggle::TranslationToggle(Scope& scope, QWidget* parent) : QAbstractButton(parent), m_scope(&scope)
{
    setObjectName(QStringLiteral("translation-toggle"));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setFixedSize(sizeHint());
    scope.listen(
        translationSettingsProvider, [this](const auto&, const auto&) { refresh(); }, this);
    scope.listen(
        activePackProvider, [this](const auto&, const auto&) { refresh(); }, this);
    // The first refresh() below gives the button its texts and selection before any provider
    // changes.
    connect(this, &QAbstractButton::clicked, this, &TranslationToggle::toggle);
    refresh();
}

TranslationToggle::~TranslationToggle() = default;

void TranslationToggle::refresh()
{
    const bool active = m_scope->read(activePackProvider).has_value();
    // The setting can say shown while no pack is active; the button then stays unselected and
    // offers to show.
    m_selected = active && m_scope->read(translationSettingsProvider).shown;
    const AppLocalizations& l10n = AppLocalizations::of(this);
    const QString tip = m_selected ? l10n.translationToggleHide() : l10n.translationToggleShow();
    setToolTip(tip);
    // The button paints only an icon, so assistive technology needs the tooltip's words as its
    // name.
    setAccessibleName(tip);
    update();
}

void TranslationToggle::toggle()
{
    // Qt does not support exceptions that leave a slot, so whatever the reads or the router throw
    // is reported here.
    try {
        if (!m_scope->read(activePackProvider)) {
            // Over the reader, so going back returns to it.
            m_scope->read(routerProvider)->pushOver(location::translations());
            return;
        }
        // The new value is fixed at the click, from the setting and not from m_selected: shown
        // true leads to setShown(false).
        const bool show = !m_scope->read(translationSettingsProvider).shown;
        runPageAction(this, QStringLiteral("translation toggle"),
                      [scope = m_scope, show] { return scope->notifier(translationSettingsProvider).setShown(show); });
    } catch (...) {
        reportUncaughtError(std::current_exception(), QStringLiteral("translation toggle"));
    }
}

void TranslationToggle::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const VeluPalette palette = paletteOf(this);
    // One pixel in on each side makes a 38 by 38 circle in the 40 by 40 button, which leaves room
    // for the smoothed edge.
    const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
    if (m_selected || isDown() || underMouse() || hasFocus()) {
        QColor wash = palette.primary;
        // Pressed wins over selected, and selected over hover or focus: a selected button held
        // down gets 0.16, released 0.12. An unselected one gets 0.08 under the pointer and no wash
        // at rest.
        wash.setAlphaF(isDown() ? 0.16 : m_selected ? 0.12 : 0.08);
        painter.setPen(Qt::NoPen);
        painter.setBrush(wash);
        painter.drawEllipse(box);
    }
    paintIcon(painter, rect(), icons::translate, 24, m_selected ? palette.primary : palette.inkMuted,
              m_selected ? IconForm::rounded : IconForm::outlined);
}

void TranslationToggle::changeEvent(QEvent* event)
{
    // The tooltip and the name are stored as finished strings, so a new language has to set them
    // again.
    if (event->type() == QEvent::LocaleChange)
        refresh();
    QAbstractButton::changeEvent(event);
}

}  // namespace velu
