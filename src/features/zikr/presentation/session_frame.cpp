/*
 * Lays out the page of a counting session and brings it up to date with each session passed to
 * showSession. That call stores the session, updates the steps, ring, counter and clocks, lets
 * showContent swap the upper content when the item or the completion changes, and has sayChange
 * announce the difference. The frame does no counting: taps go out through the callback given to
 * the constructor, and restarting goes to the session controller. showClocks and showToday refresh
 * their texts from the stored session and the providers, so they can be called on their own
 * between sessions.
 */
#include "features/zikr/presentation/session_frame.h"

#include "core/router/locations.h"
#include "core/router/router_provider.h"
#include "core/state/state.h"
#include "core/text/digits.h"
#include "core/text/separators.h"
#include "core/theme/text_styles.h"
#include "core/time/clock_provider.h"
#include "core/ui/accessible_role.h"
#include "core/ui/l10n/language_of.h"
#include "core/ui/line_spaced_text.h"
#include "core/ui/page_action.h"
#include "core/ui/themed_label.h"
#include "core/ui/user_dua_style.h"
#include "features/zikr/application/session_controller.h"
#include "features/zikr/application/zikr_today.h"
#include "features/zikr/domain/tasbih_beads.h"
#include "features/zikr/presentation/session_clock.h"
#include "features/zikr/presentation/tab_order.h"
#include "features/zikr/presentation/tasbih_ring.h"
#include "features/zikr/presentation/zikr_badge.h"
#include "features/zikr/presentation/zikr_counter_face.h"
#include "features/zikr/presentation/zikr_image.h"
#include "features/zikr/presentation/zikr_quran_block.h"
#include "features/zikr/presentation/zikr_steps_strip.h"
#include "features/zikr/presentation/zikr_tap_area.h"
#include "l10n/gen/app_localizations.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace velu {

namespace {

constexpr int kSessionPictureMaxHeight = 360;

}  // namespace

SessionFrame::SessionFrame(Scope& scope, const Zikr& zikr, std::function<void()> onTap, QWidget* parent)
    : PageFrame(QString(), parent), m_scope(scope), m_zikr(zikr)
{
    setObjectName(QStringLiteral("zikrSessionFrame"));
    m_title = new ThemedLabel(zikr.name, TextStyle::titleLarge, PaletteRole::ink);
    m_title->setObjectName(QStringLiteral("zikrSessionTitle"));
    m_title->setElideMode(Qt::ElideRight);
    markHeading(m_title);
    setTitleWidget(m_title);
    // The sum of all targets, computed once because the frame keeps its own copy of the zikr; the
    // steps strip gets it with every session.
    for (const ZikrItem& item : zikr.items)
        m_total += item.repeat;

    QVBoxLayout* body = bodyLayout();
    body->setSpacing(12);
    m_steps = new ZikrStepsStrip(zikr.items, this);
    body->addWidget(m_steps);

    m_itemScroll = new QScrollArea(this);
    // What it holds takes the focus; the area only scrolls it.
    m_itemScroll->setFocusPolicy(Qt::NoFocus);
    m_itemScroll->setObjectName(QStringLiteral("zikr-item"));
    m_itemScroll->setFrameShape(QFrame::NoFrame);
    m_itemScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_itemScroll->setWidgetResizable(true);
    // The ignored vertical size hint keeps tall content from claiming height. The area shares the
    // free height with the tap area by the stretch factors, 2 to 5, and scrolls what does not fit.
    m_itemScroll->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Ignored);
    body->addWidget(m_itemScroll, 2);

    // The scroll area keeps a long row of localized texts from setting the minimum width of the
    // whole page. Both bars are hidden, so it looks like a plain row.
    auto* timeScroll = new QScrollArea(this);
    // What it holds takes the focus; the area only scrolls it.
    timeScroll->setFocusPolicy(Qt::NoFocus);
    timeScroll->setObjectName(QStringLiteral("zikrTimeRow"));
    timeScroll->setFrameShape(QFrame::NoFrame);
    timeScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    timeScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    timeScroll->setWidgetResizable(true);
    auto* times = new QWidget(timeScroll);
    auto* timeRow = new QHBoxLayout(times);
    timeRow->setContentsMargins(0, 0, 0, 0);
    timeRow->setSpacing(16);
    m_itemLine = new ThemedLabel(QString(), TextStyle::labelLarge, PaletteRole::ink, times);
    m_itemLine->setObjectName(QStringLiteral("zikrItemLine"));
    m_elapsed = new ThemedLabel(QString(), TextStyle::labelLarge, PaletteRole::inkMuted, times);
    m_elapsed->setObjectName(QStringLiteral("zikrElapsed"));
    m_counting = new ThemedLabel(QString(), TextStyle::labelLarge, PaletteRole::inkMuted, times);
    m_counting->setObjectName(QStringLiteral("zikrCounting"));
    timeRow->addStretch(1);
    timeRow->addWidget(m_itemLine);
    timeRow->addWidget(m_elapsed);
    timeRow->addWidget(m_counting);
    timeRow->addStretch(1);
    timeScroll->setWidget(times);
    // Fixes the row to the height of a label plus 4, since a scroll area would otherwise take a
    // height of its own.
    timeScroll->setFixedHeight(m_itemLine->sizeHint().height() + 4);
    body->addWidget(timeScroll);

    m_tapArea = new ZikrTapArea(std::move(onTap), this);
    body->addWidget(m_tapArea, 5);
}

SessionFrame::~SessionFrame() = default;

QWidget* SessionFrame::tapArea() const
{
    return m_tapArea;
}

// Shows a session and announces what changed since the last one. While the session is running, its
// itemIndex is used directly on this zikr's items, so the session must have been started from the
// same item list.
void SessionFrame::showSession(const ZikrSession& session)
{
    // Kept before the member is overwritten, since sayChange needs both states.
    const ZikrSession before = m_session;
    m_session = session;
    m_steps->showSession(session, m_total);
    const bool complete = session.complete();
    // The content depends only on the item shown, or -1 for the done panel. Comparing keys keeps
    // the content, its scroll position and its focus through the taps on one item.
    const int key = complete ? -1 : session.itemIndex;
    if (key != m_contentKey) {
        // Stored first, because showContent reads the key to choose what to build.
        m_contentKey = key;
        showContent();
    }
    const AppLocalizations& l10n = AppLocalizations::of(this);
    if (complete) {
        // A finished session shows a full ring with the last item's target; the 1 stands in when
        // there are no items, so the ring is never given a target of zero here for want of one.
        const int last = m_zikr.items.isEmpty() ? 1 : m_zikr.items.last().repeat;
        m_tapArea->ring()->setProgress(last, last, true);
        m_tapArea->counter()->setComplete(l10n.zikrSessionComplete());
    } else {
        const int target = m_zikr.items[session.itemIndex].repeat;
        const int beads = tasbihBeads(target);
        // Rounds up to whole rounds. With 33 beads, a target of 100 gives (100 + 32) / 33 = 4
        // rounds.
        const int rounds = (std::max(target, 1) + beads - 1) / beads;
        // A round includes its last bead: with 33 beads, count 33 is still round 1 and count 34 is
        // round 2. Before the first tap it is round 1 as well.
        const int round = session.count == 0 ? 1 : std::clamp((session.count - 1) / beads + 1, 1, std::max(rounds, 1));
        m_tapArea->ring()->setProgress(session.count, target, false);
        m_tapArea->counter()->setCounting(
            digitsOf(this, session.count), l10n.zikrSessionOfTarget(digitsOf(this, target)),
            rounds > 1 ? l10n.zikrSessionRound(digitsOf(this, round), digitsOf(this, rounds)) : QString());
    }
    m_tapArea->setHint(l10n.zikrSessionTapHint(), !complete);
    // Once complete, itemIndex is past the last item and the text below would read 4 of 3 for
    // three items, so the line is hidden.
    m_itemLine->setVisible(!complete);
    m_itemLine->setText(
        l10n.zikrSessionItemOf(digitsOf(this, session.itemIndex + 1), digitsOf(this, m_zikr.items.size())));
    showClocks();
    // The first session only fills the page. At that point the earlier state is the default value
    // and not something the user saw, so nothing is announced.
    if (m_shown)
        sayChange(before);
    m_shown = true;
}

// Announces at most one thing per change, the most important first: completion, then a new item,
// then the count.
void SessionFrame::sayChange(const ZikrSession& before)
{
    const AppLocalizations& l10n = AppLocalizations::of(this);
    if (m_session.complete()) {
        // The end is said wherever the focus went with it.
        if (!before.complete())
            announce(m_tapArea, l10n.zikrSessionComplete());
        return;
    }
    // Tested before the count, because counts of two different items cannot be compared. Starting
    // again after completion also ends here, as the index returns to the first item.
    if (m_session.itemIndex != before.itemIndex) {
        announceAtFocus(m_tapArea, spokenItem(m_session.itemIndex));
        return;
    }
    // A count said at every tap talks over the words being said: up to ten
    // each, past that every tenth and the last.
    const int target = m_zikr.items[m_session.itemIndex].repeat;
    const int count = m_session.count;
    // An unchanged count, as after a pause or resume, and a count of zero stay silent. With a
    // target of 33 the counts said are 10, 20, 30 and 33; with a target of 7 each one is said.
    if (count == before.count || count == 0 || (target > 10 && count % 10 != 0 && count != target))
        return;
    announceAtFocus(m_tapArea, digitsOf(this, count) + u' ' + l10n.zikrSessionOfTarget(digitsOf(this, target)));
}

// Gives the position of the item followed by its words. Sources without a text of their own here,
// such as a library entry or a Quran range, are announced by position alone.
QString SessionFrame::spokenItem(int index) const
{
    const AppLocalizations& l10n = AppLocalizations::of(this);
    QString said = l10n.zikrSessionItemOf(digitsOf(this, index + 1), digitsOf(this, m_zikr.items.size()));
    const ZikrSource& source = m_zikr.items[index].source;
    QString words;
    if (const auto* phrase = source.as<PhraseSource>())
        words = phrase->text;
    else if (const auto* own = source.as<CustomTextSource>())
        words = own->text;
    else if (source.as<ImageSource>())
        words = l10n.zikrSessionYourPicture();
    if (!words.isEmpty())
        said += listSeparator(languageOf(this)) + words;
    return said;
}

void SessionFrame::showClocks()
{
    // One reading of the clock serves both texts, so they describe the same instant. Elapsed time
    // goes on through pauses, while counting time leaves them out.
    const UtcInstant now = toUtcInstant(m_scope.read(clockProvider)().toUTC());
    const AppLocalizations& l10n = AppLocalizations::of(this);
    const QString language = languageOf(this);
    // The elapsed time is in microseconds, and chrono does not convert to a coarser unit without
    // an explicit cast.
    m_elapsed->setText(l10n.zikrSessionElapsed(
        sessionClock(std::chrono::duration_cast<std::chrono::milliseconds>(m_session.elapsed(now)), language)));
    m_counting->setText(l10n.zikrSessionCounting(sessionClock(m_session.running(now), language)));
}

void SessionFrame::showToday()
{
    // The line exists only while the done panel is shown, so at other times the call does nothing.
    if (!m_todayLine)
        return;
    const AsyncValue<std::optional<ZikrTodayStatus>>& value = m_scope.read(todayStatusProvider(m_zikr.id));
    const std::optional<ZikrTodayStatus> status = value.hasValue() ? value.value() : std::nullopt;
    const AppLocalizations& l10n = AppLocalizations::of(this);
    // With no status the line is hidden, and the panel's message is the completion text alone.
    m_todayLine->setVisible(bool(status));
    if (status) {
        m_todayLine->setText(
            status->done ? l10n.zikrDoneForToday()
                         : l10n.zikrRemainingToday(digitsOf(this, status->remaining), digitsOf(this, status->total)));
    }
    // The panel's buttons are read in its message, said as the focus enters them.
    QString message = l10n.zikrSessionComplete();
    if (status)
        message += listSeparator(languageOf(this)) + m_todayLine->text();
    // The line's parent is the done panel, whose accessible name carries the message.
    m_todayLine->parentWidget()->setAccessibleName(message);
}

// Stacks a badge over the content in a new box. The content may come without a parent; the box
// becomes its parent and so owns it.
QWidget* SessionFrame::badged(const QString& badge, QWidget* content, QWidget* parent)
{
    auto* box = new QWidget(parent);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addWidget(new ZikrBadge(badge, box), 0, Qt::AlignHCenter);
    content->setParent(box);
    column->addWidget(content);
    return box;
}

// Chooses the widget by the kind of source. A library entry gets a notice without a badge, while
// pictures, phrases and own texts are wrapped by badged.
QWidget* SessionFrame::itemContent(const ZikrItem& item, QWidget* parent)
{
    const AppLocalizations& l10n = AppLocalizations::of(this);
    const ZikrSource& source = item.source;
    if (source.as<LibrarySource>()) {
        auto* text = new LineSpacedText(l10n.zikrSessionLibraryPending(), textFont(TextStyle::bodyLarge), 1.5,
                                        PaletteRole::inkMuted, parent);
        text->setObjectName(QStringLiteral("zikrLibraryPending"));
        text->setHorizontalAlignment(Qt::AlignHCenter);
        return text;
    }
    if (const auto* image = source.as<ImageSource>()) {
        auto* picture = new ZikrImage(m_scope, image->path, PictureFit::contain);
        picture->setObjectName(QStringLiteral("zikr-image"));
        picture->setZoomable(true);
        picture->setCornerRadius(24);
        // Limits how much height a picture can take in the scrolled content; zooming stays
        // available for the details.
        picture->setMaximumHeight(kSessionPictureMaxHeight);
        return badged(l10n.zikrSessionYourPicture(), picture, parent);
    }
    if (const auto* phrase = source.as<PhraseSource>()) {
        LineSpacedText* text = userDuaText(phrase->text, nullptr, 34);
        text->setObjectName(QStringLiteral("zikrPhrase"));
        text->setHorizontalAlignment(Qt::AlignHCenter);
        return badged(l10n.zikrSessionCommonPhrase(), text, parent);
    }
    if (const auto* own = source.as<CustomTextSource>()) {
        auto* text = new LineSpacedText(own->text, textFont(TextStyle::headlineSmall), 1.9, PaletteRole::ink);
        text->setObjectName(QStringLiteral("zikrOwnText"));
        text->setHorizontalAlignment(Qt::AlignHCenter);
        return badged(l10n.zikrSessionOwnText(), text, parent);
    }
    // Reached when no kind above matched. The pointer is dereferenced without a test, so a new
    // kind of source needs its own branch before this line.
    return new ZikrQuranBlock(m_scope, *source.as<QuranRangeSource>(), parent);
}

// Builds the panel that takes the item's place after completion: title, today's status and the two
// buttons. It also sets m_todayLine, which lets later showToday calls update the panel.
QWidget* SessionFrame::donePanel(QWidget* parent)
{
    const AppLocalizations& l10n = AppLocalizations::of(this);
    auto* panel = new QWidget(parent);
    panel->setObjectName(QStringLiteral("zikrDonePanel"));
    markGroup(panel);
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    auto* title = new ThemedLabel(l10n.zikrSessionComplete(), TextStyle::titleLarge, PaletteRole::tertiary, panel);
    title->setObjectName(QStringLiteral("zikrDoneTitle"));
    title->setAlignment(Qt::AlignCenter);
    column->addWidget(title);
    m_todayLine = new ThemedLabel(QString(), TextStyle::bodyLarge, PaletteRole::ink, panel);
    m_todayLine->setObjectName(QStringLiteral("zikrDoneToday"));
    m_todayLine->setAlignment(Qt::AlignCenter);
    m_todayLine->setWordWrap(true);
    column->addWidget(m_todayLine);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    buttons->addStretch(1);
    auto* again = new QPushButton(l10n.zikrSessionStartAgain(), panel);
    again->setObjectName(QStringLiteral("zikrStartAgain"));
    again->setProperty("veluRole", QStringLiteral("outlined"));
    again->setCursor(Qt::PointingHandCursor);
    // The handlers capture the id and the scope pointer by value and not the frame itself. The
    // scope must outlive the panel.
    const qint64 id = m_zikr.id;
    Scope* scope = &m_scope;
    connectPageAction(
        again, panel, QStringLiteral("zikr session restart"),
        [scope, id] { return scope->notifier(sessionControllerProvider(id)).restart(); }, WhileRunning::disabled);
    buttons->addWidget(again);
    auto* toList = new QPushButton(l10n.zikrSessionToList(), panel);
    toList->setObjectName(QStringLiteral("zikrBackToList"));
    toList->setProperty("veluRole", QStringLiteral("filled"));
    toList->setCursor(Qt::PointingHandCursor);
    // With the panel as context, the connection ends when the panel is destroyed.
    connect(toList, &QPushButton::clicked, panel, [scope] { scope->read(routerProvider)->go(location::zikr()); });
    buttons->addWidget(toList);
    buttons->addStretch(1);
    column->addLayout(buttons);
    // Needs m_todayLine from above; it fills the line and gives the panel its first accessible
    // name.
    showToday();
    return panel;
}

// Builds the content for m_contentKey and puts it in place of the old. The order matters: the new
// page is built, the focus leaves the old one, the page is swapped in, and then the tab order is
// mended.
void SessionFrame::showContent()
{
    // The line belongs to the panel about to be replaced. It is cleared before building, because
    // donePanel may set it again for the new page.
    m_todayLine = nullptr;
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 8, 0, 8);
    // This stretch and the one after the content centre it vertically when it is shorter than the
    // area.
    column->addStretch(1);
    if (m_contentKey < 0)
        column->addWidget(donePanel(page));
    else
        column->addWidget(itemContent(m_zikr.items[m_contentKey], page));
    column->addStretch(1);
    // "Start again" goes with the done panel it is on: the focus moves on to
    // the tap area, where the counting starts again, before the panel goes.
    const QWidget* old = m_itemScroll->widget();
    const QWidget* focus = QApplication::focusWidget();
    if (old && focus && old->isAncestorOf(focus))
        m_tapArea->setFocus(Qt::OtherFocusReason);
    // The old content goes with the widget the scroll area replaces.
    m_itemScroll->setWidget(page);
    // Made after the rest of the window, the content takes its place in the
    // tab order where it shows: after the stops above it (the toolkit orders
    // only widgets that take the focus), over the clocks and the tap area.
    QWidget* above = m_itemScroll->previousInFocusChain();
    // Walks back to the nearest widget that takes the focus. The focus chain is a ring, so the
    // walk ends at the scroll area itself when there is none, and the order is then left as it is.
    while (above != m_itemScroll && above->focusPolicy() == Qt::NoFocus)
        above = above->previousInFocusChain();
    if (above != m_itemScroll)
        placeInTabOrder(above, page);
}

}  // namespace velu
