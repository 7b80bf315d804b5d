/*
 * Turns a row of buttons into one Tab stop with arrow keys inside it. An event filter on the
 * options turns key presses into steps through choiceStep, clicks the option reached and moves the
 * focus there. The stop itself is a matter of focus policy: placeStop gives Qt::TabFocus to one
 * option and Qt::NoFocus to the others, and runs again whenever an option is toggled.
 */
#include "core/ui/choice_keys.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QPointer>

namespace velu {
namespace {

// Held by the options' row; watches the keys of each option.
class OneChoiceStop final : public QObject {
public:
    // The list must not be empty, which keepOneChoiceStop checks. The first option's parent owns
    // this object and deletes it.
    explicit OneChoiceStop(const QList<QAbstractButton*>& options) : QObject(options.first()->parentWidget())
    {
        for (QAbstractButton* option : options) {
            m_options << option;
            option->installEventFilter(this);
            connect(option, &QAbstractButton::toggled, this, &OneChoiceStop::placeStop);
        }
        placeStop();
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        auto* from = static_cast<QAbstractButton*>(watched);
        const int step = choiceStep(*static_cast<QKeyEvent*>(event), from->layoutDirection());
        if (step == 0)
            return false;
        // An arrow past either end, or onto an option since deleted, is swallowed and changes
        // nothing.
        const qsizetype at = m_options.indexOf(from) + step;
        if (at < 0 || at >= m_options.size() || !m_options[at])
            return true;
        // Guarded, because the click runs handlers that may delete the option.
        const QPointer<QAbstractButton> next = m_options[at];
        // Chosen first, so the focus comes to a checked option.
        next->click();
        if (next) {
            // Clicking an option that is already checked may emit no toggled, so the stop is
            // placed here as well.
            placeStop();
            next->setFocus(step > 0 ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        }
        return true;
    }

private:
    void placeStop()
    {
        QAbstractButton* stop = nullptr;
        // The first live option is the fallback and a checked one replaces it: with B checked
        // among A, B and C, A is taken, then B, and the loop ends.
        for (const QPointer<QAbstractButton>& option : std::as_const(m_options)) {
            if (option && (option->isChecked() || !stop))
                stop = option;
            if (stop && stop->isChecked())
                break;
        }
        for (const QPointer<QAbstractButton>& option : std::as_const(m_options)) {
            if (option)
                option->setFocusPolicy(option == stop ? Qt::TabFocus : Qt::NoFocus);
        }
    }

    QList<QPointer<QAbstractButton>> m_options;
};

}  // namespace

int choiceStep(const QKeyEvent& key, Qt::LayoutDirection direction)
{
    // The keypad flag is masked out because arrow keys can carry it; with Shift, Ctrl or Alt the
    // key is left to others.
    if (key.modifiers() & ~Qt::KeypadModifier)
        return 0;
    const bool mirrored = direction == Qt::RightToLeft;
    switch (key.key()) {
    case Qt::Key_Down:
        return 1;
    case Qt::Key_Up:
        return -1;
    case Qt::Key_Right:
        return mirrored ? -1 : 1;
    case Qt::Key_Left:
        return mirrored ? 1 : -1;
    default:
        return 0;
    }
}

void keepOneChoiceStop(const QList<QAbstractButton*>& options)
{
    if (!options.isEmpty())
        new OneChoiceStop(options);
}

}  // namespace velu
