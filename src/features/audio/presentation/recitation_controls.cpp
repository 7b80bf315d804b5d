/*
 * Provides the controls of a recitation: a button that starts a surah, a bar that follows and
 * steers what is playing, and a sheet for choosing the reciter. Clicks go to the recitation
 * controller as page actions; the bar does not change its own look on a click but waits for the
 * new state, which its listener hands to refresh(). That method redraws the whole bar from the
 * state and from the reciter and surah lists. A tap on the reciter block runs pickReciter(), which
 * waits for showReciterPicker() and passes a choice on to the controller.
 */
#include "features/audio/presentation/recitation_controls.h"

#include "core/text/outside_text.h"
#include "core/theme/text_styles.h"
#include "core/ui/accessible_role.h"
#include "core/ui/bottom_sheet.h"
#include "core/ui/busy_spinner.h"
#include "core/ui/elided_line.h"
#include "core/ui/filled_icon_button.h"
#include "core/ui/icons.h"
#include "core/ui/list_rows.h"
#include "core/ui/page_action.h"
#include "core/ui/soft_shadow.h"
#include "core/ui/theme/palette_theme.h"
#include "core/ui/themed_label.h"
#include "features/audio/application/recitation_controller.h"
#include "features/audio/data/recitation_remote.h"
#include "features/audio/domain/recitation_source.h"
#include "features/audio/presentation/reciter_name.h"
#include "features/quran/application/language_of.h"
#include "features/quran/application/quran_providers.h"
#include "l10n/gen/app_localizations.h"

#include <QButtonGroup>
#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScrollArea>
#include <QStackedLayout>
#include <QTimer>
#include <QVBoxLayout>

#include <qcorosignal.h>

namespace velu {

namespace {

// Shared by the shadow and the box in paintEvent(), so that their corners follow the same curve.
constexpr qreal kBarRadius = 24;

// The tappable block of the bar that opens the reciter sheet.
class ReciterBlock : public QAbstractButton {
public:
    explicit ReciterBlock(QWidget* parent) : QAbstractButton(parent)
    {
        setObjectName(QStringLiteral("recitationReciterBlock"));
        setProperty("veluFocusRadius", 12);
        setCursor(Qt::PointingHandCursor);
        // Reached by keyboard; a click does not leave a focus ring behind.
        setFocusPolicy(Qt::TabFocus);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(8, 2, 8, 2);
        column->setSpacing(0);
        name = new ElidedLine(TextStyle::titleSmall, PaletteRole::ink, this);
        name->setObjectName(QStringLiteral("recitationReciterName"));
        ayah = new ElidedLine(TextStyle::bodySmall, PaletteRole::inkMuted, this);
        ayah->setObjectName(QStringLiteral("recitationAyahLine"));
        column->addWidget(name);
        column->addWidget(ayah);
    }
    QSize sizeHint() const override { return layout()->sizeHint(); }
    // Both lines are public because RecitationBar::refresh() writes their texts directly.
    ElidedLine* name;
    ElidedLine* ayah;

protected:
    // Only the wash is painted here, at 12 % while pressed and 6 % under the mouse; the two text
    // lines are child widgets and draw themselves on top. At rest nothing is painted and the bar's
    // card shows through.
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const VeluPalette palette = paletteOf(this);
        if (isDown() || underMouse()) {
            QColor wash = palette.primary;
            wash.setAlphaF(isDown() ? 0.12 : 0.06);
            p.setPen(Qt::NoPen);
            p.setBrush(wash);
            p.drawRoundedRect(QRectF(rect()), 12, 12);
        }
    }
};

}  // namespace

ListenButton::ListenButton(Scope& scope, int surah, std::optional<int> fromAyah, QWidget* parent)
    : RoundIconButton(icons::headphones, PaletteRole::ink, parent), m_scope(scope), m_surah(surah), m_fromAyah(fromAyah)
{
    setObjectName(QStringLiteral("listenButton"));
    // Without a `fromAyah` the empty optional is passed on, which leaves the starting point to the
    // controller.
    connect(this, &QAbstractButton::clicked, this, [this] {
        runPageAction(this, QStringLiteral("ListenButton.playSurah"),
                      [this] { return m_scope.notifier(recitationProvider).playSurah(m_surah, m_fromAyah); });
    });
    retranslate();
}

void ListenButton::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LocaleChange)
        retranslate();
    RoundIconButton::changeEvent(event);
}

// The button shows only an icon, so the same text serves as tool tip and as the name read by
// assistive technology. It runs at construction and again after each locale change.
void ListenButton::retranslate()
{
    const QString text = AppLocalizations::of(this).recitationListen();
    setToolTip(text);
    setAccessibleName(text);
}

RecitationBar::RecitationBar(Scope& scope, QWidget* parent) : QWidget(parent), m_scope(scope)
{
    setObjectName(QStringLiteral("recitation-bar"));
    setAttribute(Qt::WA_TranslucentBackground);
    const QMarginsF shadow = shadowExtent(softShadow(VeluPalette::light()).first());
    // The margins reserve the strip around the box in which paintEvent() draws the shadow.
    // Rounding up keeps the box on whole pixels without cutting the shadow: an extent of 17.5
    // becomes a margin of 18.
    setContentsMargins(qCeil(shadow.left()), qCeil(shadow.top()), qCeil(shadow.right()), qCeil(shadow.bottom()));

    // The play row and the error row share one place; refresh() chooses which of them is current.
    m_stack = new QStackedLayout(this);

    m_playRow = new QWidget(this);
    auto* row = new QHBoxLayout(m_playRow);
    row->setContentsMargins(12, 6, 8, 6);
    row->setSpacing(2);
    auto* block = new ReciterBlock(m_playRow);
    m_reciterBlock = block;
    connect(block, &QAbstractButton::clicked, this, &RecitationBar::pickReciter);
    m_previous = new RoundIconButton(icons::skipPrevious, PaletteRole::ink, m_playRow);
    m_previous->setObjectName(QStringLiteral("recitationPrevious"));
    m_toggle = new FilledIconButton(icons::playArrow, m_playRow);
    m_toggle->setObjectName(QStringLiteral("recitationToggle"));
    // The spinner stands beside the toggle in the row, and refresh() shows exactly one of the two.
    m_spinner = new BusySpinner(24, 2.5, 8, m_playRow);
    m_spinner->setObjectName(QStringLiteral("recitationSpinner"));
    m_next = new RoundIconButton(icons::skipNext, PaletteRole::ink, m_playRow);
    m_next->setObjectName(QStringLiteral("recitationNext"));
    m_stop = new RoundIconButton(icons::stop, PaletteRole::ink, m_playRow);
    m_stop->setObjectName(QStringLiteral("recitationStop"));
    row->addWidget(block, 1);
    row->addWidget(m_previous);
    row->addWidget(m_toggle);
    row->addWidget(m_spinner);
    row->addWidget(m_next);
    row->addWidget(m_stop);

    m_errorRow = new QWidget(this);
    auto* errorRow = new QHBoxLayout(m_errorRow);
    errorRow->setContentsMargins(16, 6, 8, 6);
    errorRow->setSpacing(2);
    m_errorLine = new ThemedLabel(QString(), TextStyle::bodySmall, PaletteRole::error, m_errorRow);
    m_errorLine->setObjectName(QStringLiteral("recitationError"));
    m_errorLine->setWordWrap(true);
    m_retry = new RoundIconButton(icons::refresh, PaletteRole::ink, m_errorRow);
    m_retry->setObjectName(QStringLiteral("recitationRetry"));
    m_errorStop = new RoundIconButton(icons::close, PaletteRole::ink, m_errorRow);
    m_errorStop->setObjectName(QStringLiteral("recitationErrorStop"));
    errorRow->addWidget(m_errorLine, 1);
    errorRow->addWidget(m_retry);
    errorRow->addWidget(m_errorStop);

    m_stack->addWidget(m_playRow);
    m_stack->addWidget(m_errorRow);

    // The controller is fetched anew for each action, so no reference to it is kept between
    // clicks.
    auto controller = [this]() -> RecitationController& { return m_scope.notifier(recitationProvider); };
    // Ties a button to one controller call and gives the page action its name. `call` is captured
    // by value because the click comes long after this constructor has returned.
    auto act = [this, controller](QAbstractButton* button, const char* what, auto call) {
        connectPageAction(button, this, QString::fromLatin1(what), [controller, call] { return call(controller()); });
    };
    act(m_previous, "RecitationBar.previous", [](RecitationController& c) { return c.previous(); });
    act(m_next, "RecitationBar.next", [](RecitationController& c) { return c.next(); });
    act(m_toggle, "RecitationBar.toggle", [](RecitationController& c) { return c.toggle(); });
    connect(m_retry, &QAbstractButton::clicked, this, [this, controller] {
        // A reciter list that failed with the chapter is asked for again with it.
        if (m_scope.contains(recitersProvider) && m_scope.read(recitersProvider).hasError())
            m_scope.invalidate(recitersProvider);
        // The retry goes through the same toggle() call as the play button, after any failed
        // reciter list has been invalidated.
        runPageAction(this, QStringLiteral("RecitationBar.retry"), [controller] { return controller().toggle(); });
    });
    act(m_stop, "RecitationBar.stop", [](RecitationController& c) { return c.stop(); });
    act(m_errorStop, "RecitationBar.stop", [](RecitationController& c) { return c.stop(); });

    auto update = [this](const auto&, const auto&) { refresh(); };
    m_subs.push_back(m_scope.listen(recitationProvider, update, this));
    // The listener is there for later changes; this call shows the state as it is now, so a bar
    // made in the middle of a recitation starts out right.
    refresh();
}

RecitationBar::~RecitationBar() = default;

// A hidden bar reports no size, so that code asking for its hint directly reserves no room for it.
QSize RecitationBar::sizeHint() const
{
    if (isHidden())
        return {0, 0};
    return QWidget::sizeHint();
}

// Brings the whole bar in line with the current state. It runs on state, list, language and
// direction changes, so it must stay repeatable: each run sets every text and visibility that its
// branch needs, without relying on what the previous run left.
void RecitationBar::refresh()
{
    const RecitationState& state = m_scope.read(recitationProvider);
    // Past this check `state.surah` is known to hold a value, which the dereferences further down
    // rely on.
    if (state.status == RecitationStatus::idle || !state.surah) {
        hide();
        return;
    }
    if (!m_watchesLists) {
        // The lists are only asked for once a recitation is under way.
        m_watchesLists = true;
        // The flag above lets this happen only once; without it each refresh would add another
        // pair of listeners. It is set before listening, so even a refresh started from within
        // these calls would not subscribe again. The subscriptions stay when the bar hides.
        auto update = [this](const auto&, const auto&) { refresh(); };
        m_subs.push_back(m_scope.listen(recitersProvider, update, this));
        m_subs.push_back(m_scope.listen(surahsProvider, update, this));
    }
    const AppLocalizations& l10n = AppLocalizations::of(this);
    m_previous->setToolTip(l10n.recitationPreviousAyah());
    m_next->setToolTip(l10n.recitationNextAyah());
    m_stop->setToolTip(l10n.recitationStop());
    m_errorStop->setToolTip(l10n.recitationStop());
    m_retry->setToolTip(l10n.recitationTryAgain());
    // These buttons have no text, so the tool tips just set double as their accessible names. The
    // toggle is handled below, as its text depends on the state.
    for (QAbstractButton* b : {static_cast<QAbstractButton*>(m_previous), static_cast<QAbstractButton*>(m_next),
                               static_cast<QAbstractButton*>(m_stop), static_cast<QAbstractButton*>(m_errorStop),
                               static_cast<QAbstractButton*>(m_retry)})
        b->setAccessibleName(b->toolTip());

    if (state.status == RecitationStatus::error) {
        m_errorLine->setText(l10n.recitationLoadFailed());
        m_stack->setCurrentWidget(m_errorRow);
    } else {
        // The constructor stores a ReciterBlock in m_reciterBlock, and this cast depends on that.
        auto* block = static_cast<ReciterBlock*>(m_reciterBlock);
        // The list is read only if its provider already exists; otherwise reciterName() is given
        // null.
        const auto* reciters = m_scope.existing(recitersProvider) ? &m_scope.read(recitersProvider) : nullptr;
        block->name->setText(reciterName(reciters, state.reciterId));
        QString ayahLine;
        const auto& surahs = m_scope.read(surahsProvider);
        // Surah numbers start at 1 and list indexes at 0, so surah 18 is read from index 17. While
        // the list has no value, or for a number outside it, the ayah line stays empty. A state
        // without an ayah is shown as ayah 1.
        if (surahs.hasValue() && *state.surah >= 1 && *state.surah <= surahs.value().size())
            ayahLine = l10n.recitationAyahLine(surahName(this, surahs.value()[*state.surah - 1]),
                                               digitsOf(this, state.ayah.value_or(1)));
        block->ayah->setText(ayahLine);
        const bool loading = state.status == RecitationStatus::loading;
        m_spinner->setVisible(loading);
        m_toggle->setVisible(!loading);
        const bool playing = state.status == RecitationStatus::playing;
        m_toggle->setGlyph(playing ? icons::pause : icons::playArrow);
        m_toggle->setToolTip(playing ? l10n.recitationPause() : l10n.recitationPlay());
        m_toggle->setAccessibleName(m_toggle->toolTip());
        m_stack->setCurrentWidget(m_playRow);
    }
    show();
    // sizeHint() depends on whether the bar is hidden and on its contents, so the surrounding
    // layout has to ask for it again.
    updateGeometry();
}

void RecitationBar::pickReciter()
{
    // The lambda is a coroutine and captures nothing on purpose: captures live in the lambda
    // object, which may be gone when the coroutine resumes, whereas parameters are kept in the
    // coroutine itself. The bar is therefore passed in as a guarded pointer.
    auto choose = [](QPointer<RecitationBar> bar) -> QCoro::Task<void> {
        if (!bar)
            co_return;
        const int current = bar->m_scope.read(recitationProvider).reciterId;
        Scope& scope = bar->m_scope;
        // The bar may be destroyed while the sheet is open. After the wait only the scope is used,
        // and only if its token says that it is still alive.
        const AliveToken alive = scope.aliveToken();
        const std::optional<int> chosen = co_await showReciterPicker(bar, scope, current);
        // Closing the sheet without a choice leaves the reciter as it was.
        if (!chosen || !alive.alive())
            co_return;
        co_await scope.notifier(recitationProvider).setReciter(*chosen);
    };
    runPageAction(this, QStringLiteral("RecitationBar.setReciter"),
                  [self = QPointer<RecitationBar>(this), choose] { return choose(self); });
}

void RecitationBar::changeEvent(QEvent* event)
{
    // Besides the labels, the surah name and the digits depend on the language, so the full
    // refresh is needed.
    if (event->type() == QEvent::LocaleChange || event->type() == QEvent::LayoutDirectionChange)
        refresh();
    QWidget::changeEvent(event);
}

void RecitationBar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const VeluPalette palette = paletteOf(this);
    // The shadow on whole pixels (its nine-patch shows seams at half pixels), the outline on the half.
    for (const BoxShadow& shadow : softShadow(palette))
        paintBoxShadow(p, QRectF(contentsRect()), kBarRadius, shadow);
    // A pen 1 wide is centred on its path: at 0.5 it covers the first pixel exactly, while at 0 it
    // would be spread over two and look blurred.
    const QRectF box = QRectF(contentsRect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(palette.line, 1));
    p.setBrush(palette.card);
    p.drawRoundedRect(box, kBarRadius, kBarRadius);
}

namespace {

// The sheet's content: the title, one radio row per reciter, the footnote.
class ReciterSheet : public QWidget {
public:
    ReciterSheet(Scope& scope, int current, std::function<void(int)> choose, QWidget* parent = nullptr)
        : QWidget(parent), m_scope(scope), m_current(current), m_choose(std::move(choose))
    {
        setObjectName(QStringLiteral("reciterSheet"));
        // The sheet's body scrolls the whole content.
        m_column = new QVBoxLayout(this);
        m_column->setContentsMargins(16, 8, 16, 16);
        m_column->setSpacing(0);
        QWidget* body = this;
        m_title = new ThemedLabel(QString(), TextStyle::titleLarge, PaletteRole::ink, body);
        m_title->setObjectName(QStringLiteral("reciterSheetTitle"));
        markHeading(m_title);
        m_column->addWidget(m_title);
        m_column->addSpacing(8);
        // The rows are one single choice, read as the group the title names.
        auto* choice = new QWidget(body);
        markGroup(choice);
        m_title->setBuddy(choice);
        m_rows = new QVBoxLayout(choice);
        m_rows->setContentsMargins(0, 0, 0, 0);
        m_rows->setSpacing(0);
        m_column->addWidget(choice);
        m_column->addSpacing(12);
        m_note = new ThemedLabel(QString(), TextStyle::bodySmall, PaletteRole::inkMuted, body);
        m_note->setObjectName(QStringLiteral("reciterSheetNote"));
        m_note->setWordWrap(true);
        m_column->addWidget(m_note);
        m_column->addStretch(1);
        // The list may still be loading when the sheet opens; the rows then appear once it
        // arrives.
        m_sub = m_scope.listen(
            recitersProvider, [this](const auto&, const auto&) { fill(); }, this);
        fill();
    }

protected:
    void changeEvent(QEvent* event) override
    {
        if (event->type() == QEvent::LocaleChange)
            fill();
        QWidget::changeEvent(event);
    }

private:
    // Runs at construction, on each change of the reciter list and on a locale change. The title
    // and the note are rewritten each time, the rows only when the list differs.
    void fill()
    {
        const AppLocalizations& l10n = AppLocalizations::of(this);
        m_title->setText(l10n.recitationReciter());
        m_note->setText(l10n.recitationSourceNote(recitationSourceAddress()));
        const auto& reciters = m_scope.read(recitersProvider);
        // A list that is loading or has failed counts as empty, which leaves the sheet with its
        // title and note but no rows.
        const QList<Reciter> list = reciters.hasValue() && !reciters.hasError() ? reciters.value() : QList<Reciter>{};
        // Equal lists keep their rows, and with them the keyboard focus. A locale change also
        // stops here, as the row texts come from the list and not from the translations.
        if (list == m_shown)
            return;
        m_shown = list;
        // takeAt() hands the layout item over to the caller, and deleting the item does not delete
        // its widget, so both are deleted.
        while (QLayoutItem* item = m_rows->takeAt(0)) {
            delete item->widget();
            delete item;
        }
        for (const Reciter& r : list) {
            // The parent is the group widget made in the constructor, so the rows belong to the
            // single choice that the title names.
            auto* row = new RadioRow(outsideText(r.name), outsideText(r.style), m_rows->parentWidget());
            row->setObjectName(QStringLiteral("reciter-") + QString::number(r.id));
            // m_current is the reciter at the time the sheet was opened; a click reports its id
            // through m_choose and does not change it.
            row->setChecked(r.id == m_current);
            const int id = r.id;
            connect(row, &QAbstractButton::clicked, this, [this, id] { m_choose(id); });
            m_rows->addWidget(row);
        }
    }

    Scope& m_scope;
    int m_current;
    std::function<void(int)> m_choose;
    QVBoxLayout* m_column;
    QVBoxLayout* m_rows;
    ThemedLabel* m_title;
    ThemedLabel* m_note;
    // The list the present rows were built from, against which fill() compares the next one.
    QList<Reciter> m_shown;
    Subscription m_sub;
};

}  // namespace

// Completes with the id of the tapped reciter, or with nothing if the sheet ended without a tap.
// `host` is used only before the wait, so it need not outlive the open sheet for this function's
// sake.
QCoro::Task<std::optional<int>> showReciterPicker(QWidget* host, Scope& scope, int current)
{
    // Written by the rows' callback and read after the wait. Shared ownership keeps it valid for
    // whichever of the two ends last.
    auto chosen = std::make_shared<std::optional<int>>();
    // Shared with the rows' callback, which may outlive this wait while the sheet fades out.
    auto sheet = std::make_shared<QPointer<BottomSheet>>();
    // Made inside the host first, so its texts take the host's language; the sheet then takes it over.
    auto* content = new ReciterSheet(
        scope, current,
        [chosen, sheet](int id) {
            // The first tap wins: with reciter 7 tapped and then 3 while the sheet is closing, the
            // result stays 7. The pointer is null until show() has returned and again once the
            // sheet is destroyed, and a tap then does nothing.
            if (!*sheet || chosen->has_value())
                return;
            *chosen = id;
            (*sheet)->close(1);
        },
        host);
    // Opens at 70 % of the window and grows to 95 % when dragged up.
    *sheet = BottomSheet::show(host, content, AppLocalizations::of(host).recitationReciter(), {0.7, 0.95, true});
    QPointer<BottomSheet> open = *sheet;
    // The wait ends with the sheet's finished signal and not with the tap itself; the callback
    // stores the id before it closes the sheet, so the choice is in place by then.
    co_await qCoro(open.data(), &ModalOverlay::finished);
    co_return *chosen;
}

}  // namespace velu
