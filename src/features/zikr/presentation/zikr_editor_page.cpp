/*
 * Builds the screen that makes or edits a zikr and keeps its unsaved state in the page. The
 * constructor lays out the fixed parts (top bar, name field, error line), then load() reads the
 * stored zikr and today's date and lets render() build the sections below. The sections can be
 * thrown away and made again: items live in m_items, the schedule in its section or in
 * m_scheduleForm, and signals from the sections write back or start a picker. save() turns all of
 * it into one Zikr through draft(). Each coroutine checks that the page still exists before it
 * touches it after a wait.
 */
#include "features/zikr/presentation/zikr_editor_page.h"

#include "core/notifications/app_notifications.h"
#include "core/router/locations.h"
#include "core/router/route_args.h"
#include "core/router/router.h"
#include "core/router/router_provider.h"
#include "core/shell/not_found_page.h"
#include "core/state/await_value.h"
#include "core/state/state.h"
#include "core/text/digits.h"
#include "core/text/text_limits.h"
#include "core/time/clock_provider.h"
#include "core/time/device_zone.h"
#include "core/ui/chip.h"
#include "core/ui/first_focus.h"
#include "core/ui/icons.h"
#include "core/ui/l10n/language_of.h"
#include "core/ui/length_limit.h"
#include "core/ui/list_rows.h"
#include "core/ui/notice_line.h"
#include "core/ui/page_action.h"
#include "core/ui/page_frame.h"
#include "core/ui/round_icon_button.h"
#include "core/ui/scroll_list.h"
#include "core/ui/snack_bar.h"
#include "core/ui/themed_dialog.h"
#include "core/ui/themed_label.h"
#include "data/pictures/zikr_image_store.h"
#include "features/quran/application/quran_providers.h"
#include "features/zikr/application/zikr_changes.h"
#include "features/zikr/data/zikr_repository.h"
#include "features/zikr/presentation/tab_order.h"
#include "features/zikr/presentation/zikr_add_rows.h"
#include "features/zikr/presentation/zikr_editor_dialogs.h"
#include "features/zikr/presentation/zikr_items_section.h"
#include "features/zikr/presentation/zikr_quick_add.h"
#include "features/zikr/presentation/zikr_schedule_section.h"
#include "l10n/gen/app_localizations.h"

#include <QEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollArea>
#include <QStackedLayout>
#include <QVBoxLayout>

#include <algorithm>

namespace velu {

namespace {

// The frame of the editor: the page frame with its body open to the page.
class EditorFrame : public PageFrame {
public:
    EditorFrame(Title title, std::function<void()> onRetranslate, QWidget* parent)
        : PageFrame(std::move(title), parent), m_onRetranslate(std::move(onRetranslate))
    {
    }
    QVBoxLayout* body() const { return bodyLayout(); }

protected:
    // The page's own labels follow the frame's, so one retranslation updates both the title and
    // what retranslateBar() sets.
    void retranslate() override
    {
        PageFrame::retranslate();
        if (m_onRetranslate)
            m_onRetranslate();
    }

private:
    std::function<void()> m_onRetranslate;
};

}  // namespace

ZikrEditorPage::ZikrEditorPage(Scope& scope, std::optional<qint64> id, QWidget* parent)
    : QWidget(parent), m_scope(scope), m_id(id), m_refresh(this, [this] { render(); }), m_itemsRefresh(this, [this] {
        renderItems();
    })
{
    setObjectName(QStringLiteral("zikrEditorPage"));
    m_stack = new QStackedLayout(this);
    m_stack->setContentsMargins(0, 0, 0, 0);
    const bool editing = id.has_value();
    auto* frame = new EditorFrame(
        [editing](const AppLocalizations& l10n) {
            // The title is given as a function of the localizations, not as text, so it can be
            // worked out again in another language. It captures `editing` by value because the
            // constructor's local is gone by then.
            return editing ? l10n.zikrEditorEditTitle() : l10n.zikrEditorNewTitle();
        },
        [this] { retranslateBar(); }, this);
    m_frame = frame;
    m_stack->addWidget(frame);

    if (editing) {
        auto* remove = new RoundIconButton(icons::deleteIcon, PaletteRole::ink, frame);
        remove->setObjectName(QStringLiteral("zikr-delete"));
        connectPageAction(
            remove, this, QStringLiteral("zikr delete"), [this] { return confirmDelete(); }, WhileRunning::disabled);
        frame->addTopBarAction(remove);
        m_delete = remove;
    }
    QPushButton* save = makeTextButton(QString(), frame);
    save->setObjectName(QStringLiteral("zikr-save"));
    // Enabled by load() once the form holds the stored values. Saving earlier would write an empty
    // form over an existing zikr, so save() checks m_loaded as well.
    save->setEnabled(false);
    connectPageAction(
        save, this, QStringLiteral("zikr save"), [this] { return this->save(); }, WhileRunning::disabled);
    frame->addTopBarAction(save);
    m_save = save;

    QVBoxLayout* column = nullptr;
    m_list = makeScrollList(frame, QStringLiteral("zikr-editor"), 16, &column);
    m_content = m_list->widget();
    frame->body()->addWidget(m_list, 1);
    m_nameLabel = new ThemedLabel(QString(), TextStyle::labelMedium, PaletteRole::inkMuted, m_content);
    column->addWidget(m_nameLabel);
    column->addSpacing(4);
    m_name = new QLineEdit(m_content);
    m_name->setObjectName(QStringLiteral("zikr-name"));
    column->addWidget(m_name);
    column->addWidget(limitLength(m_name, kNameLengthLimit));
    m_error = new ThemedLabel(QString(), TextStyle::bodySmall, PaletteRole::error, m_content);
    m_error->setObjectName(QStringLiteral("zikr-error"));
    m_error->setWordWrap(true);
    m_error->hide();
    column->addSpacing(4);
    column->addWidget(m_error);
    column->addSpacing(12);
    // A short editor in a tall window leaves the room below the sections, which
    // go in before this stretch, not between the name and its field.
    column->addStretch(1);
    // Empty until the page has loaded.
    m_content->hide();
    // Uses the save button, name label, name field and error label without null checks, so this
    // first call has to come after all of them are made.
    retranslateBar();
    // The Quran items are titled by their surah names.
    scope.listen(
        surahsProvider, [this](const auto&, const auto&) { m_itemsRefresh.request(); }, this);
    // A load that fails says so on the page, with "Try again".
    runPageAction(this, QStringLiteral("zikr editor load"), [this] { return load(); });
}

ZikrEditorPage::~ZikrEditorPage() = default;

// When the route gives no id the page opens for a new zikr; with an id it loads that one.
QWidget* ZikrEditorPage::fromRoute(Scope& scope, const RouteArgs& args, QWidget* parent)
{
    return new ZikrEditorPage(scope, args.integer(QStringLiteral("id")), parent);
}

// A QCoro task starts running when it is created, so the step is already under way here and cannot
// be started a second time. Actions that must be repeatable, such as load() and addFromMyDuas(),
// hand runPageAction a function that makes a new task instead.
void ZikrEditorPage::run(QCoro::Task<void> task, const char* what)
{
    runPageAction(this, QString::fromLatin1(what), std::move(task));
}

// Reads everything first and changes the form only when all of it has arrived, so a failed attempt
// leaves nothing half filled and the same function can run again.
QCoro::Task<void> ZikrEditorPage::load()
{
    // A repeated call after success would append the stored items a second time.
    if (m_loaded || m_notFound)
        co_return;
    // The page may be destroyed during any wait below. The guarded pointer tells, and the scope
    // and clock are copied to locals so that the code up to the next check needs no member.
    QPointer<ZikrEditorPage> self(this);
    Scope* scope = &m_scope;
    const Clock clock = scope->read(clockProvider);
    std::optional<Zikr> zikr;
    LocalDay today;
    // The exception is kept and dealt with after the try block, where the check for a closed page
    // comes first: a failure after the page has gone is dropped without a message.
    std::exception_ptr failure;
    try {
        // The zikr first: an unknown one shows the not-found page even when the zone cannot be read.
        if (m_id) {
            const ZikrRepositoryPtr repository = scope->read(zikrRepositoryProvider);
            zikr = co_await repository->get(*m_id);
            if (!self)
                co_return;
            if (!zikr) {
                // m_loaded stays false on this path, so render() and save() do nothing for an id
                // that has no zikr.
                showNotFound();
                co_return;
            }
        }
        const QTimeZone zone = co_await awaitValue(*scope, deviceZoneProvider);
        // The day is the one in the device's zone, not in UTC: at 22:30 UTC in a zone three hours
        // ahead it is already 01:30 on the next day.
        today = localDay(clock().toUTC(), zone);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (failure) {
        // The page stays empty with "Save" disabled, and says why until a load goes through.
        showLoadFailed(true);
        // Thrown through a call: GCC 12's optimised build leaves an inline throw at this
        // point outside the coroutine's handler, and the program ends.
        std::rethrow_exception(
            std::make_exception_ptr(WordedFailure(&AppLocalizations::zikrEditorLoadFailed, failure)));
    }
    showLoadFailed(false);
    // Set before the refresh below, since render() returns at once while the page is not loaded.
    m_loaded = true;
    // A form starting today is the default, for a new zikr and for a stored one without a
    // schedule. A stored schedule replaces it below and also turns the switch on.
    m_scheduleForm = ZikrScheduleForm(today);
    if (zikr) {
        m_name->setText(zikr->name);
        // The repeat is held as text because the field edits text. It becomes a number again only
        // in draft().
        for (const ZikrItem& item : zikr->items)
            m_items.append(EditItem{item.source, QString::number(item.repeat)});
        if (const std::optional<ZikrSchedule>& s = zikr->schedule) {
            m_scheduleOn = true;
            m_scheduleForm = ZikrScheduleForm::of(*s);
        }
    }
    m_save->setEnabled(true);
    m_content->show();
    m_refresh.runNow();
    // A new zikr starts with its name.
    if (!m_id)
        focusWhenFirstShown(this, m_name);
}

// The line is made on the first failure and kept for later ones. It is shown and hidden through
// its holder, so the holder's margins take no room while there is no error.
void ZikrEditorPage::showLoadFailed(bool failed)
{
    if (!failed) {
        if (m_loadFailed)
            m_loadFailed->parentWidget()->hide();
        return;
    }
    if (!m_loadFailed) {
        auto* holder = new QWidget(m_frame);
        auto* layout = new QVBoxLayout(holder);
        layout->setContentsMargins(16, 12, 16, 0);
        m_loadFailed = new NoticeLine(NoticeLine::Kind::error, QString(), holder);
        m_loadFailed->setObjectName(QStringLiteral("zikr-load-failed"));
        layout->addWidget(m_loadFailed);
        // Index 0 puts the line above the scroll list, whose content is still hidden at this
        // point.
        static_cast<EditorFrame*>(m_frame)->body()->insertWidget(0, holder);
    }
    m_loadFailed->setNotice(NoticeLine::Kind::error, AppLocalizations::of(this).zikrEditorLoadFailed());
    m_loadFailed->parentWidget()->show();
}

// The not-found page goes over the frame in the stack and is made once. m_notFound also stops any
// later load().
void ZikrEditorPage::showNotFound()
{
    m_notFound = true;
    if (!m_notFoundPage) {
        m_notFoundPage = new NotFoundPage(this);
        m_stack->addWidget(m_notFoundPage);
    }
    m_stack->setCurrentWidget(m_notFoundPage);
}

void ZikrEditorPage::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    const QEvent::Type type = event->type();
    if (type == QEvent::LocaleChange || type == QEvent::LanguageChange || type == QEvent::LayoutDirectionChange
        || type == QEvent::ApplicationPaletteChange) {
        // The fixed widgets are updated at once, while the sections are rebuilt through the
        // coalesced refresh, so several such events in a row need not each cause a rebuild.
        retranslateBar();
        if (m_loaded)
            m_refresh.request();
    }
}

// Sets the texts of the widgets that outlive render(). The error text is derived from m_problem,
// so a shown message changes language too, and save() calls this to show a new problem.
void ZikrEditorPage::retranslateBar()
{
    const AppLocalizations& l10n = AppLocalizations::of(this);
    static_cast<QPushButton*>(m_save)->setText(l10n.zikrEditorSave());
    if (m_delete) {
        m_delete->setToolTip(l10n.zikrEditorDelete());
        m_delete->setAccessibleName(l10n.zikrEditorDelete());
    }
    m_nameLabel->setText(l10n.zikrEditorName());
    m_name->setAccessibleName(l10n.zikrEditorName());
    m_name->setPlaceholderText(l10n.zikrEditorName());
    switch (m_problem) {
    case Problem::none:
        m_error->clear();
        break;
    case Problem::name:
        m_error->setText(l10n.zikrEditorNeedsName());
        break;
    case Problem::items:
        m_error->setText(l10n.zikrEditorNeedsItem());
        break;
    }
    m_error->setVisible(m_problem != Problem::none);
    if (m_loadFailed)
        m_loadFailed->setNotice(NoticeLine::Kind::error, l10n.zikrEditorLoadFailed());
}

// Replaces all sections instead of updating them. Nothing typed is lost: edited repeats are
// already in m_items, and the schedule is copied out before its section goes.
void ZikrEditorPage::render()
{
    if (!m_loaded)
        return;
    auto* column = static_cast<QVBoxLayout*>(m_content->layout());
    // The old sections go after this turn: one of their buttons may be the caller.
    if (m_sections) {
        // Must come before m_schedule is cleared: until then scheduleForm() returns the live
        // section's edits, afterwards only the older copy.
        m_scheduleForm = scheduleForm();
        column->removeWidget(m_sections);
        m_sections->hide();
        m_sections->deleteLater();
        // The guarded pointers would clear themselves only when the widgets are really deleted,
        // later. Left set, they would make renderItems() try to replace a widget in the wrong
        // layout and showSchedule() reuse the old section.
        m_itemsSection = nullptr;
        m_schedule = nullptr;
    }
    auto* sections = new QWidget(m_content);
    sections->setObjectName(QStringLiteral("zikr-editor-sections"));
    // renderItems() and showSchedule() both return early without m_sections and add to its layout,
    // so the pointer and the layout must exist before they are called.
    m_sections = sections;
    auto* layout = new QVBoxLayout(sections);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    renderItems();

    auto* quickAdd = new ZikrQuickAdd(sections);
    connect(quickAdd, &ZikrQuickAdd::itemRequested, this,
            [this](const ZikrSource& source, int repeat) { addItem(source, repeat); });
    layout->addWidget(quickAdd);
    auto* addRows = new ZikrAddRows(sections);
    connect(addRows, &ZikrAddRows::quranRangeRequested, this, [this] { run(addQuranRange(), "zikr quran range"); });
    connect(addRows, &ZikrAddRows::ownTextRequested, this, [this] { run(addOwnText(), "zikr own text"); });
    connect(addRows, &ZikrAddRows::pictureRequested, this, [this] { run(addPicture(), "zikr picture"); });
    // Duas that could not be read may be read on "Try again".
    connect(addRows, &ZikrAddRows::myDuasRequested, this,
            [this] { runPageAction(this, QStringLiteral("zikr from my duas"), [this] { return addFromMyDuas(); }); });
    layout->addWidget(addRows);
    layout->addSpacing(8);
    layout->addWidget(makeDivider(sections));
    auto* toggle = new SwitchRow(AppLocalizations::of(this).zikrEditorSetSchedule(), {}, sections);
    toggle->setObjectName(QStringLiteral("zikr-daily"));
    // Checked before the signal is connected, so restoring the state does not run setScheduleOn().
    // The section is added by showSchedule() below, once the toggle and the closing space are in
    // place.
    toggle->setChecked(m_scheduleOn);
    connect(toggle, &QAbstractButton::toggled, this, [this](bool on) { setScheduleOn(on); });
    layout->addWidget(toggle);
    layout->addSpacing(32);
    showSchedule();
    // The last entry of the column is the stretch, so count() - 1 puts the sections right before
    // it.
    column->insertWidget(column->count() - 1, sections);
}

// Runs from render() for new sections, and alone through m_itemsRefresh after an item change or
// when the surahs change, which leaves the schedule section and the add rows untouched.
void ZikrEditorPage::renderItems()
{
    if (!m_sections)
        return;
    auto* section = new ZikrItemsSection(m_scope, m_items, m_sections);
    // Only the stored text changes here. Asking for a refresh would replace the very field being
    // typed in.
    connect(section, &ZikrItemsSection::repeatEdited, this, [this](int index, const QString& text) {
        if (index < m_items.size())
            m_items[index].repeat = text;
    });
    connect(section, &ZikrItemsSection::moveRequested, this, [this](int from, int to) {
        // Both ends are checked because QList::move needs valid indexes: with three items, a move
        // from 2 to 3 is ignored.
        if (from >= 0 && to >= 0 && from < m_items.size() && to < m_items.size()) {
            m_items.move(from, to);
            m_itemsRefresh.request();
        }
    });
    connect(section, &ZikrItemsSection::removeRequested, this, [this](int index) {
        if (index < m_items.size()) {
            m_items.removeAt(index);
            m_itemsRefresh.request();
        }
    });
    auto* layout = static_cast<QVBoxLayout*>(m_sections->layout());
    if (!m_itemsSection) {
        layout->insertWidget(0, section);
    } else {
        // The old tiles go after this turn: one of their buttons may be the caller.
        delete layout->replaceWidget(m_itemsSection, section);
        // replaceWidget gives back only the old layout item, which is deleted above. The widget
        // stays a child of m_sections and would remain visible without this.
        m_itemsSection->hide();
        m_itemsSection->deleteLater();
        // Made last, the new tiles would come last in the tab order.
        placeInTabOrder(m_name, section);
    }
    m_itemsSection = section;
}

// Switching off only hides the section, so its values return when it is switched on again. draft()
// leaves the schedule out while the switch is off.
void ZikrEditorPage::setScheduleOn(bool on)
{
    m_scheduleOn = on;
    if (on)
        showSchedule();
    else if (m_schedule)
        m_schedule->hide();
}

void ZikrEditorPage::showSchedule()
{
    if (!m_scheduleOn || !m_sections)
        return;
    if (!m_schedule) {
        auto* layout = static_cast<QVBoxLayout*>(m_sections->layout());
        // The toggle is a local of render(), so it is found by its object name. Renaming it there
        // breaks the tab order here.
        auto* toggle = m_sections->findChild<QWidget*>(QStringLiteral("zikr-daily"));
        m_schedule = new ZikrScheduleSection(m_scope, m_scheduleForm, m_sections);
        // Before the space at the end.
        layout->insertWidget(layout->count() - 1, m_schedule);
        placeInTabOrder(toggle, m_schedule);
    }
    m_schedule->show();
}

// While a section exists it holds the newest values; m_scheduleForm is the copy it was made from.
ZikrScheduleForm ZikrEditorPage::scheduleForm() const
{
    return m_schedule ? m_schedule->form() : m_scheduleForm;
}

void ZikrEditorPage::addItem(ZikrSource source, int repeat)
{
    m_items.append(EditItem{std::move(source), QString::number(repeat)});
    m_itemsRefresh.request();
}

QCoro::Task<void> ZikrEditorPage::addQuranRange()
{
    // The page can go while the dialog is open, and a dismissed dialog gives no range. Either way
    // nothing is added.
    QPointer<ZikrEditorPage> self(this);
    const std::optional<QuranRangeSource> range = co_await askQuranRange(this, m_scope);
    if (self && range)
        addItem(*range, 1);
}

QCoro::Task<void> ZikrEditorPage::addOwnText()
{
    QPointer<ZikrEditorPage> self(this);
    const std::optional<QString> text = co_await askOwnText(this);
    // An empty text is dropped as well, so accepting a blank field adds no item.
    if (self && text && !text->isEmpty())
        addItem(CustomTextSource{*text}, 1);
}

QCoro::Task<void> ZikrEditorPage::addPicture()
{
    QPointer<ZikrEditorPage> self(this);
    // The shared pointer keeps the store alive through the wait, even if the page closes while the
    // picker is open.
    const std::shared_ptr<ZikrImageStore> store = m_scope.read(zikrImageStoreProvider);
    const std::optional<QString> path = co_await store->pick();
    if (self && path)
        addItem(ImageSource{*path}, 1);
}

QCoro::Task<void> ZikrEditorPage::addFromMyDuas()
{
    QPointer<ZikrEditorPage> self(this);
    const std::optional<QString> text = co_await pickFromMyDuas(this, m_scope);
    if (self && text)
        addItem(CustomTextSource{*text}, 1);
}

// Works on the form as it stands, valid or not, and changes nothing. A new zikr has id 0, and the
// name is trimmed so that one made only of spaces counts as empty in save().
Zikr ZikrEditorPage::draft() const
{
    Zikr zikr;
    zikr.id = m_id.value_or(0);
    zikr.name = m_name->text().trimmed();
    for (const EditItem& item : m_items) {
        // Text that is no number counts as 1. The value is limited in 64 bits before it becomes an
        // int, so a huge count ends at kMaxZikrRepeat instead of wrapping, and 0 becomes 1.
        const std::int64_t repeat = parseLocalizedInt(item.repeat).value_or(1);
        zikr.items.append(ZikrItem{item.source, int(std::clamp<std::int64_t>(repeat, 1, kMaxZikrRepeat))});
    }
    if (m_scheduleOn)
        zikr.schedule = scheduleForm().schedule();
    return zikr;
}

QCoro::Task<void> ZikrEditorPage::save()
{
    // confirmDelete() uses the same flag, so a save cannot start while a deletion is running, nor
    // a deletion while a save is.
    if (!m_loaded || m_busy)
        co_return;
    QPointer<ZikrEditorPage> self(this);
    // Taken once, before any wait: what is typed while the permission is being asked for is not
    // part of this save.
    const Zikr zikr = draft();
    if (zikr.name.isEmpty() || zikr.items.isEmpty()) {
        // With both missing, the name is reported first.
        m_problem = zikr.name.isEmpty() ? Problem::name : Problem::items;
        retranslateBar();
        co_return;
    }
    m_busy = true;
    // The guard holds the guarded pointer, not `this`, because it runs when the coroutine ends,
    // possibly after the page is gone. It clears the flag on failure too, so the user can try
    // again.
    const auto endBusy = qScopeGuard([self] {
        if (self)
            self->m_busy = false;
    });
    // The page may close while the save waits, and the scope may go with a reset:
    // after each wait the page is used only while it is there, the scope only while alive.
    Scope& scope = m_scope;
    const AliveToken alive = scope.aliveToken();
    // Permission matters only when the schedule has a clock or prayer reminder, so a zikr without
    // reminders never brings up the question.
    if (zikr.schedule && (!zikr.schedule->reminderMinutes.isEmpty() || !zikr.schedule->prayerReminders.isEmpty())) {
        const AppNotificationsPtr notifications = scope.read(appNotificationsProvider);
        bool permitted = false;
        try {
            permitted = co_await notifications->hasPermission();
            if (!permitted)
                permitted = co_await notifications->requestPermission();
        } catch (...) {
            // A notification service that cannot answer cannot show reminders either.
            permitted = false;
        }
        // A refusal is only reported. The zikr is still stored with its reminders.
        if (self && !permitted)
            SnackBar::show(self, AppLocalizations::of(self).zikrEditorNotificationsOff());
    }
    // Checks the scope, not the page: a page closed during the permission question still gets its
    // zikr saved.
    if (!alive)
        co_return;
    // A failure reaches the page's action, which says so; the form stays as it was.
    co_await saveZikr(scope, zikr);
    if (self)
        self->leave();
}

// Deletes only after a clear yes. m_busy is set after the answer, so cancelling leaves nothing to
// undo.
QCoro::Task<void> ZikrEditorPage::confirmDelete()
{
    if (!m_id || m_busy)
        co_return;
    QPointer<ZikrEditorPage> self(this);
    Scope& scope = m_scope;
    const AliveToken alive = scope.aliveToken();
    const AppLocalizations& l10n = AppLocalizations::of(this);
    // Named first: GCC 12 mishandles an initializer list inside co_await.
    const QStringList buttons{l10n.zikrEditorCancel(), l10n.zikrEditorDelete()};
    const int answer = co_await ThemedDialog::ask(this, l10n.zikrEditorDeleteQuestion(), QString(), buttons);
    // 1 is the position of the delete button in `buttons`; any other answer keeps the zikr. The
    // page must still exist too, because m_id is read from it below.
    if (!self || !alive || answer != 1)
        co_return;
    m_busy = true;
    const auto endBusy = qScopeGuard([self] {
        if (self)
            self->m_busy = false;
    });
    // Prunes the pictures and re-plans in the background once the rows are gone.
    co_await removeZikr(scope, *m_id);
    if (self)
        self->leave();
}

// Reads m_scope through the page, so callers first check that the page is still there.
void ZikrEditorPage::leave()
{
    m_scope.read(routerProvider)->go(location::zikr());
}

}  // namespace velu
