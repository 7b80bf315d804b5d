/*
 * Turns a counting session into a row of chips, a progress bar and a total, and scrolls the row so
 * that the current chip sits in the middle. The chips are built once from the items given to the
 * constructor; showSession() then only updates their states and the figures, so the session's item
 * index must refer to that same list. When the current item changes, follow() queues the scroll
 * for a later turn of the event loop, once the layout has settled. A hidden strip remembers the
 * request and showEvent() repeats it.
 */
#include "features/zikr/presentation/zikr_steps_strip.h"

#include "core/text/digits.h"
#include "core/ui/l10n/language_of.h"
#include "core/ui/linear_progress.h"
#include "core/ui/motion.h"
#include "core/ui/theme/palette_theme.h"
#include "core/ui/themed_label.h"
#include "features/zikr/presentation/zikr_step_chip.h"
#include "l10n/gen/app_localizations.h"

#include <QEasingCurve>
#include <QHBoxLayout>
#include <QPointer>
#include <QPropertyAnimation>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace velu {

namespace {

constexpr int kFollowMs = 240;

// The source types are tried one after another, and a source that matches none of them gets the
// Quran label.
QString itemStepLabel(const AppLocalizations& l10n, const ZikrItem& item)
{
    const ZikrSource& source = item.source;
    if (source.as<LibrarySource>())
        return l10n.zikrSessionFromLibrary();
    if (source.as<ImageSource>())
        return l10n.zikrSessionYourPicture();
    if (const auto* phrase = source.as<PhraseSource>())
        return phrase->text;
    if (const auto* own = source.as<CustomTextSource>())
        return own->text;
    return l10n.zikrSessionQuran();
}

// Done so far: the targets of the items before the current one plus the count.
int doneSoFar(const ZikrSession& session, const QList<ZikrItem>& items, int total)
{
    // A complete session reports the total itself, so the bar ends full whatever its count and
    // index hold.
    if (session.complete())
        return total;
    // With targets 33, 33 and 34, index 1 and count 5 give 5 + 33 = 38 done. The loop also stops
    // at the end of the list, so an index past it adds only the items there are.
    int done = session.count;
    for (int i = 0; i < session.itemIndex && i < items.size(); ++i)
        done += items[i].repeat;
    return done;
}

}  // namespace

int stepsBandHeight(double textScale)
{
    // Scale 1.25 gives 45; 0.8 is raised to 1 and gives 36, and 3 is lowered to 2 and gives 72.
    return int(std::lround(36 * std::clamp(textScale, 1.0, 2.0)));
}

ZikrStepsStrip::ZikrStepsStrip(const QList<ZikrItem>& items, QWidget* parent) : QWidget(parent), m_items(items)
{
    setObjectName(QStringLiteral("zikrSteps"));
    // The texts and digits here are looked up from the parent, while showSession() uses the strip
    // itself.
    const AppLocalizations& l10n = AppLocalizations::of(parent);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    m_scroll = new QScrollArea(this);
    // What it holds takes the focus; the area only scrolls it.
    m_scroll->setFocusPolicy(Qt::NoFocus);
    m_scroll->setObjectName(QStringLiteral("zikrStepsScroll"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setWidgetResizable(true);
    m_scroll->setFixedHeight(stepsBandHeight(1.0));
    auto* row = new QWidget(m_scroll);
    auto* chips = new QHBoxLayout(row);
    chips->setContentsMargins(0, 2, 0, 2);
    chips->setSpacing(8);
    for (int i = 0; i < items.size(); ++i) {
        auto* chip = new ZikrStepChip(i, itemStepLabel(l10n, items[i]), u'×' + digitsOf(parent, items[i].repeat), row);
        m_chips.append(chip);
        chips->addWidget(chip);
    }
    // The stretch takes the spare width, so a few short chips stay at the reading start instead of
    // spreading out.
    chips->addStretch(1);
    m_scroll->setWidget(row);
    column->addWidget(m_scroll);

    auto* progressRow = new QHBoxLayout;
    progressRow->setSpacing(12);
    m_bar = new LinearProgress(this);
    m_bar->setObjectName(QStringLiteral("zikrProgress"));
    progressRow->addWidget(m_bar, 1, Qt::AlignVCenter);
    m_total = new ThemedLabel(QString(), TextStyle::labelLarge, PaletteRole::ink, this);
    m_total->setObjectName(QStringLiteral("zikr-total"));
    progressRow->addWidget(m_total);
    column->addLayout(progressRow);
    // Drives the scroll bar's value directly; the bar is hidden by its policy but still holds the
    // scroll position.
    m_animation = new QPropertyAnimation(m_scroll->horizontalScrollBar(), "value", this);
    m_animation->setEasingCurve(QEasingCurve::OutCubic);
}

ZikrStepsStrip::~ZikrStepsStrip() = default;

void ZikrStepsStrip::showSession(const ZikrSession& session, int total)
{
    const bool complete = session.complete();
    for (int i = 0; i < m_chips.size(); ++i) {
        ZikrStepChip::State state = ZikrStepChip::State::pending;
        // At index 1 of three items the states are done, current, pending; a complete session
        // marks all of them done.
        if (complete || i < session.itemIndex)
            state = ZikrStepChip::State::done;
        else if (i == session.itemIndex)
            state = ZikrStepChip::State::current;
        m_chips[i]->setState(state);
    }
    const int done = doneSoFar(session, m_items, total);
    // A total of zero would divide by zero, so it shows an empty bar.
    m_bar->setValue(total > 0 ? double(done) / total : 0.0);
    m_bar->setRoles(complete ? PaletteRole::tertiary : PaletteRole::primary, PaletteRole::tint);
    const AppLocalizations& l10n = AppLocalizations::of(this);
    m_total->setText(digitsOf(this, done) + QStringLiteral(" / ") + digitsOf(this, total));
    m_total->setAccessibleName(l10n.zikrSessionCountedInAll(digitsOf(this, done), digitsOf(this, total)));

    const int current = complete ? -1 : session.itemIndex;
    // Counts within one item leave the scroll position alone, so the strip moves only when the
    // current item changes. Completion stores -1 and does not scroll; a later return to an item is
    // animated, because only the initial -2 counts as the first showing.
    if (current != m_followed) {
        const bool first = m_followed == -2;
        m_followed = current;
        if (current >= 0)
            follow(!first);
    }
}

void ZikrStepsStrip::follow(bool animate)
{
    QPointer<ZikrStepsStrip> self(this);
    QTimer::singleShot(0, this, [self, animate] {
        // Read when the turn runs, not when it was queued: with several requests waiting, each
        // goes to the latest current chip, and none moves if the session has completed meanwhile.
        if (!self || self->m_followed < 0 || self->m_followed >= self->m_chips.size())
            return;
        // A strip not on screen has not laid out its chips: it follows once shown.
        if (!self->isVisible()) {
            self->m_followWhenShown = true;
            return;
        }
        self->m_followWhenShown = false;
        QScrollBar* bar = self->m_scroll->horizontalScrollBar();
        const int from = bar->value();
        const int to = self->middleOf(self->m_chips[self->m_followed]);
        // A running animation would keep writing its own values over the jump or the new movement.
        self->m_animation->stop();
        const int duration = animate ? motionDuration(kFollowMs) : 0;
        // The first showing, a motion duration of zero and a chip already in place need no
        // animation and set the value at once.
        if (duration == 0 || from == to) {
            bar->setValue(to);
            return;
        }
        self->m_animation->setDuration(duration);
        self->m_animation->setStartValue(from);
        self->m_animation->setEndValue(to);
        self->m_animation->start();
    });
}

int ZikrStepsStrip::middleOf(const QWidget* chip) const
{
    // The bar's value counts from the reading start: from the right edge of the
    // row in a right-to-left strip, where 0 shows the first chips at the right.
    const QWidget* row = m_scroll->widget();
    const int centre = chip->geometry().center().x();
    const int fromStart = m_scroll->isRightToLeft() ? row->width() - centre : centre;
    const QScrollBar* bar = m_scroll->horizontalScrollBar();
    // In a 400 wide view of a 1000 wide row, a chip centred at 700 gives 700 - 200 = 500; right to
    // left it gives 300 - 200 = 100. Chips near either end are clamped, so they stay off the
    // middle.
    return std::clamp(fromStart - m_scroll->viewport()->width() / 2, bar->minimum(), bar->maximum());
}

void ZikrStepsStrip::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The flag is cleared by the queued turn, once the strip is found visible, not here.
    if (m_followWhenShown)
        follow(false);
}

}  // namespace velu
