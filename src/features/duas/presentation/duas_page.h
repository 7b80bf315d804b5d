#pragma once

#include "core/state/state.h"
#include "core/ui/coalesced_refresh.h"
#include "core/ui/page_frame.h"
#include "features/duas/application/dua_search.h"
#include "features/duas/domain/quranic_duas.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QStringList>

#include <array>
#include <optional>

class QAbstractButton;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace velu {

class Chip;
class LoadState;
class QuranicDuaCard;
class UserDuaCard;

enum class DuasTab { quran, mine, favourites, adhkar };

// "/duas": the search field and the four tab chips in the header, then the
// cards of the tab (or, with a query, of the search) and the "Add a dua"
// button floating at the bottom end. Tab, query and topic live here for as
// long as the page stays in its tab's navigator. Cards, notes and titles are
// made once and stay in the column in one order that every tab and search
// keeps, so a keystroke or a tab change only shows the ones that come and
// hides the ones that go; the rest are not touched.
class DuasPage : public PageFrame {
    Q_OBJECT
public:
    explicit DuasPage(Scope& scope, QWidget* parent = nullptr);
    ~DuasPage() override;

    DuasTab tab() const { return m_tab; }
    void setTab(DuasTab tab);
    QString query() const { return m_query; }
    void setQuery(const QString& query);
    std::optional<DuaTopic> topic() const { return m_topic; }
    void setTopic(std::optional<DuaTopic> topic);

    QLineEdit* searchField() const { return m_search; }
    QScrollArea* list() const { return m_list; }
    // The dua keys of the cards on screen, in order ("q:2:127-127", "u:4").
    QStringList shownKeys() const { return m_shownKeys; }
    // The object names of the notes on screen, in order.
    QStringList shownNotes() const { return m_shownNotes; }

Q_SIGNALS:
    // The content below the header was laid out again.
    void contentShown();

protected:
    void retranslate() override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // One element of the column: its place in the order every view keeps,
    // and the gap below it (shown and hidden with it).
    struct Slot {
        QWidget* widget = nullptr;
        QWidget* gap = nullptr;
        int rank = 0;
    };

    void refresh();
    void showContent();
    void fillContent();
    // Shows the slots placed by fillContent, in their order, and hides the rest.
    void applyContent();
    void place(QWidget* widget, int rank, int gap);
    void placeQuranic(const QuranicRange& range);
    void placeUser(int index, bool favourite);
    void placeNote(const QString& name, int rank, const QString& text, std::optional<char16_t> icon = std::nullopt);
    QWidget* topicRow();
    void placeButton();

    Scope& m_scope;
    CoalescedRefresh m_refresh;
    DuasTab m_tab = DuasTab::quran;
    QString m_query;
    std::optional<DuaTopic> m_topic;

    QLineEdit* m_search = nullptr;
    std::array<Chip*, 4> m_tabChips{};
    QScrollArea* m_list = nullptr;
    QVBoxLayout* m_content = nullptr;
    QPushButton* m_add = nullptr;
    QPointer<QWidget> m_topics;
    QList<Chip*> m_topicChips;

    // Kept cards, by dua key; user cards are made again when their row changes.
    QHash<QString, QuranicDuaCard*> m_quranic;
    QHash<qint64, UserDuaCard*> m_user;
    // Kept notes by name, adhkar titles by key.
    QHash<QString, QWidget*> m_notes;
    QHash<QString, QWidget*> m_titles;
    LoadState* m_load = nullptr;
    // How many of the person's duas the view shows, how many the last fill
    // placed, and whether it left some out.
    int m_userLimit = 20;
    int m_userPlaced = 0;
    bool m_userMore = false;
    // The gap below each element that has one.
    QHash<QWidget*, QWidget*> m_gaps;
    // The column's elements by rank, and what the last fill placed, in order.
    QList<Slot> m_slots;
    QList<Slot> m_placed;
    // The ranks of the user cards follow the list: reorder the column.
    bool m_reorder = true;

    // What the search index was built from.
    bool m_indexedAyat = false;
    bool m_indexedSurahs = false;
    QList<UserDuaRow> m_userDuas;
    bool m_indexed = false;
    DuaSearch m_index;

    QStringList m_shownKeys;
    QStringList m_shownNotes;
    // While planning, the placers only name what they would show.
    bool m_planning = false;
    // The plan on screen; stale once a card may have been made again.
    QStringList m_plan;
    bool m_stale = true;
};

}  // namespace velu
