#pragma once

#include "core/ui/coalesced_refresh.h"
#include "features/zikr/domain/zikr.h"
#include "features/zikr/presentation/zikr_item_tile.h"
#include "features/zikr/presentation/zikr_schedule_form.h"

#include <QCoro/QCoroTask>

#include <QPointer>
#include <QWidget>

#include <optional>

class QLineEdit;
class QScrollArea;
class QStackedLayout;
class QVBoxLayout;

namespace velu {

class NoticeLine;
class NotFoundPage;
class PageFrame;
class RouteArgs;
class Scope;
class SwitchRow;
class ThemedLabel;
class ZikrItemsSection;
class ZikrScheduleSection;

// The one screen on which a zikr is made or changed ("/zikr/new", and
// "/zikr/<id>/edit"): its name, ordered items with their targets, and an
// optional schedule with clock and prayer reminders. Nothing is stored until
// "Save"; saving and deleting go through the zikr feature's saveZikr and
// removeZikr and return to the zikr list. An edit route whose zikr does not
// exist shows the not-found page. Reads the scope it is given; does not own it.
class ZikrEditorPage : public QWidget {
    Q_OBJECT
public:
    using EditItem = ZikrEditItem;

    ZikrEditorPage(Scope& scope, std::optional<qint64> id, QWidget* parent = nullptr);
    ~ZikrEditorPage() override;

    static QWidget* fromRoute(Scope& scope, const RouteArgs& args, QWidget* parent);

    std::optional<qint64> id() const { return m_id; }
    bool isLoaded() const { return m_loaded; }
    bool isNotFound() const { return m_notFound; }
    PageFrame* frame() const { return m_frame; }
    const QList<EditItem>& items() const { return m_items; }
    // The zikr that "Save" would store now (targets read and held, schedule
    // values kept only where the repeat kind uses them).
    Zikr draft() const;

protected:
    void changeEvent(QEvent* event) override;

private:
    QCoro::Task<void> load();
    // The error line over the empty page while it could not be loaded.
    void showLoadFailed(bool failed);
    void showNotFound();
    // Makes every section again (once loaded, and in a new language or palette).
    void render();
    // Makes the item list again after it changed.
    void renderItems();
    void retranslateBar();
    void setScheduleOn(bool on);
    // Makes the schedule section when it is on and not made yet.
    void showSchedule();
    ZikrScheduleForm scheduleForm() const;
    void addItem(ZikrSource source, int repeat);
    QCoro::Task<void> addQuranRange();
    QCoro::Task<void> addOwnText();
    QCoro::Task<void> addPicture();
    QCoro::Task<void> addFromMyDuas();
    QCoro::Task<void> save();
    QCoro::Task<void> confirmDelete();
    void leave();
    // Starts a step of the page from a click (a picker, a dialog) as a page
    // action: its failure shows on the page, never thrown.
    void run(QCoro::Task<void> task, const char* what);

    Scope& m_scope;
    std::optional<qint64> m_id;
    bool m_loaded = false;
    bool m_notFound = false;
    bool m_busy = false;

    QList<EditItem> m_items;
    bool m_scheduleOn = false;
    // The schedule while no section holds it (before it is first on, and
    // while the sections are made again).
    ZikrScheduleForm m_scheduleForm;
    enum class Problem { none, name, items };
    Problem m_problem = Problem::none;

    QStackedLayout* m_stack = nullptr;
    PageFrame* m_frame = nullptr;
    NotFoundPage* m_notFoundPage = nullptr;
    QScrollArea* m_list = nullptr;
    QWidget* m_content = nullptr;
    ThemedLabel* m_nameLabel = nullptr;
    QLineEdit* m_name = nullptr;
    ThemedLabel* m_error = nullptr;
    NoticeLine* m_loadFailed = nullptr;
    QPointer<QWidget> m_sections;
    QPointer<ZikrItemsSection> m_itemsSection;
    QPointer<ZikrScheduleSection> m_schedule;
    QWidget* m_save = nullptr;
    QWidget* m_delete = nullptr;
    CoalescedRefresh m_refresh;
    CoalescedRefresh m_itemsRefresh;
};

}  // namespace velu
