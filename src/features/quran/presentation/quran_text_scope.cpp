/*
 * Carries the Quran text settings and the reading mode's colours down the widget tree. A widget
 * asks QuranTextScope::of for its settings and is remembered by the scope it finds; setSettings
 * later sends an event to the remembered widgets, which then have to ask again. ReadingSurface
 * works apart from this: it follows the reading mode and sets or clears a palette on itself.
 */
#include "features/quran/presentation/quran_text_scope.h"

#include "core/ui/theme/palette_theme.h"
#include "features/quran/application/quran_text_settings_controller.h"

#include <QCoreApplication>
#include <QEvent>
#include <QVBoxLayout>

namespace velu {
namespace {

void fill(QWidget* host, QWidget* child)
{
    auto* layout = new QVBoxLayout(host);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    if (child)
        layout->addWidget(child);
}

}  // namespace

QuranTextScope::QuranTextScope(const QuranTextSettings& settings, QWidget* child, QWidget* parent)
    : QWidget(parent), m_settings(settings)
{
    setObjectName(QStringLiteral("quranTextScope"));
    fill(this, child);
}

QuranTextScope::~QuranTextScope() = default;

QEvent::Type QuranTextScope::changeEventType()
{
    // Registered on first use and kept, so senders and receivers compare against one and the same
    // number.
    static const auto type = QEvent::Type(QEvent::registerEventType());
    return type;
}

void QuranTextScope::setSettings(const QuranTextSettings& settings)
{
    // Compared before the assignment below, which overwrites the old settings. They are stored
    // even when no dependent is told, so the next of() returns the new values.
    const bool relayout = settings.changesLayoutFrom(m_settings);
    m_settings = settings;
    if (!relayout)
        return;
    // Dependents may register or go while they handle the event.
    const auto dependents = m_dependents;
    // Drops the entries of destroyed widgets from the member list only; the loop runs over the
    // copy.
    m_dependents.removeAll(nullptr);
    for (const QPointer<QWidget>& dependent : dependents) {
        // Checked at each turn, since an earlier dependent may have deleted this one while
        // handling its event.
        if (dependent) {
            QEvent event(changeEventType());
            QCoreApplication::sendEvent(dependent, &event);
        }
    }
}

QuranTextSettings QuranTextScope::of(QWidget* dependent)
{
    // The search starts at the parent, so a scope that asks for itself gets the settings of the
    // one around it.
    for (QWidget* w = dependent ? dependent->parentWidget() : nullptr; w; w = w->parentWidget()) {
        if (auto* scope = qobject_cast<QuranTextScope*>(w)) {
            bool known = false;
            for (const QPointer<QWidget>& d : scope->m_dependents) {
                if (d == dependent) {
                    known = true;
                    break;
                }
            }
            // Dependents call of() again at each layout; a second entry would send them the event
            // twice per change.
            if (!known)
                scope->m_dependents.append(dependent);
            return scope->m_settings;
        }
    }
    return QuranTextSettings{};
}

QuranTextScope* makeAppQuranTextScope(Scope& scope, QWidget* child, QWidget* parent)
{
    // The constructor takes the value of this moment; later values arrive through the listener.
    auto* textScope = new QuranTextScope(scope.read(quranTextSettingsProvider), child, parent);
    scope.listen(
        quranTextSettingsProvider,
        [textScope](const QuranTextSettings&, const QuranTextSettings& next) { textScope->setSettings(next); },
        textScope);
    return textScope;
}

namespace {

// Repaints the surface's window when the surface shows or hides, so a frame
// that paints around the page in its colours follows it.
class WindowRepaint : public QObject {
public:
    explicit WindowRepaint(QWidget* surface) : QObject(surface) { surface->installEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show || event->type() == QEvent::Hide)
            static_cast<QWidget*>(watched)->window()->update();
        return QObject::eventFilter(watched, event);
    }
};

}  // namespace

ReadingSurface::ReadingSurface(Scope& scope, QWidget* child, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("readingSurface"));
    // Owned by the surface as its child object, so no pointer is kept.
    new WindowRepaint(this);
    fill(this, child);
    scope.listen(
        readingModeProvider, [this](ReadingMode, ReadingMode next) { apply(next); }, this);
    // The listener covers later changes; this call applies the mode that is already set.
    apply(scope.read(readingModeProvider));
}

ReadingSurface::~ReadingSurface() = default;

void ReadingSurface::apply(ReadingMode mode)
{
    if (const auto palette = readingPaletteOf(mode))
        applyPaletteSurface(this, *palette);
    else
        clearPaletteSurface(this);
    // Repaints the whole window, as a frame around the page may draw in the page's colours.
    window()->update();
}

}  // namespace velu
