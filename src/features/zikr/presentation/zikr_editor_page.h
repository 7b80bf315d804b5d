#pragma once

#include "core/ui/coalesced_refresh.h"
#include "features/zikr/domain/zikr.h"

#include <QCoro/QCoroTask>

#include <QPointer>
#include <QWidget>

#include <optional>

class QLineEdit;
class QScrollArea;
class QStackedLayout;
class QVBoxLayout;

namespace velu {

class NotFoundPage;
class PageFrame;
class RouteArgs;
class Scope;
class ThemedLabel;

// The one screen on which a zikr is made or changed ("/zikr/new", and
// "/zikr/<id>/edit"): its name, ordered items with their targets, and an
// optional schedule with clock and prayer reminders. Nothing is stored until
// "Save"; saving and deleting go through the repository, re-plan the
// reminders without waiting and return to the zikr list. An edit route whose
// zikr does not exist shows the not-found page. Reads the scope it is given;
// does not own it.
class ZikrEditorPage : public QWidget {
    Q_OBJECT
public:
    enum class EndMode { never, date, count };

    // One row of the item list; the target as typed.
    struct EditItem {
        ZikrSource source;
        QString repeat;
    };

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

    // The first and last days the pickers offer.
    static QDate firstSelectableDay() { return QDate(2020, 1, 1); }
    static QDate lastSelectableDay() { return QDate(2100, 1, 1); }
    static constexpr int kMaxReminders = 12;

protected:
    void changeEvent(QEvent* event) override;

private:
    QCoro::Task<void> load();
    void showNotFound();
    void render();
    void retranslateBar();
    void buildItems(QVBoxLayout* column);
    void buildQuickAdd(QVBoxLayout* column);
    void buildAddRows(QVBoxLayout* column);
    void buildSchedule(QVBoxLayout* column);
    void addItem(ZikrSource source, int repeat);
    void setRepeatKind(ZikrRepeat kind);
    void setEndMode(EndMode mode);
    QCoro::Task<void> addQuranRange();
    QCoro::Task<void> addOwnText();
    QCoro::Task<void> addPicture();
    QCoro::Task<void> addFromMyDuas();
    QCoro::Task<void> pickStartDay();
    QCoro::Task<void> pickEndDay();
    QCoro::Task<void> addReminderTime();
    QCoro::Task<void> addPrayerReminder();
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
    int m_timesPerDay = 1;
    ZikrRepeat m_repeat = ZikrRepeat::daily;
    int m_interval = 1;
    QSet<int> m_weekdays;
    EndMode m_endMode = EndMode::never;
    int m_occurrences = 10;
    LocalDay m_start;
    std::optional<LocalDay> m_end;
    QList<int> m_reminderTimes;
    QList<PrayerAnchor> m_prayerReminders;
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
    QPointer<QWidget> m_sections;
    QWidget* m_save = nullptr;
    QWidget* m_delete = nullptr;
    CoalescedRefresh m_refresh;
};

}  // namespace velu
