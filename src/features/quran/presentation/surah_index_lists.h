#pragma once

#include "core/state/state.h"
#include "core/ui/coalesced_refresh.h"
#include "core/ui/list_rows.h"
#include "features/quran/domain/ayah_ref.h"
#include "features/quran/domain/divisions.h"
#include "features/quran/domain/surah.h"
#include "features/quran/domain/surah_filter.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>
#include <span>

class QLabel;
class QLineEdit;
class QScrollArea;
class QVBoxLayout;

namespace velu {

class LazyListView;
class SoftCard;
class ThemedLabel;

// One row of the index lists, painted: a star badge with the number at the
// start, the title over a muted subtitle, an optional Arabic name at the end
// (right to left, "AmiriQuran" 22 in `secondary`) and an optional divider
// along the bottom edge. The whole row is one accessible button, 72 high.
class IndexRow : public ListRow {
    Q_OBJECT
public:
    IndexRow(QWidget* parent = nullptr);
    ~IndexRow() override;

    void setTexts(const QString& badge, const QString& title, const QString& subtitle, const QString& trailingArabic);
    void setDivider(bool on);
    QString title() const { return m_title; }
    QString subtitle() const { return m_subtitle; }
    QString trailingArabic() const { return m_trailing; }
    QString badge() const { return m_badge; }

    QSize sizeHint() const override;

protected:
    void paintContent(QPainter& painter) override;

private:
    QString m_badge;
    QString m_title;
    QString m_subtitle;
    QString m_trailing;
    bool m_divider = false;
};

// A titled row of surah chips ("Last read", "Most read"); nothing at all while
// it has no surahs. Chips are named "<kind>-<surah>".
class SurahChips : public QWidget {
    Q_OBJECT
public:
    SurahChips(QString kind, QWidget* parent = nullptr);
    ~SurahChips() override;

    void setContent(const QString& title, const QList<int>& surahs, const QList<Surah>& all,
                    std::function<void(int)> open);
    QList<int> surahs() const { return m_surahs; }

private:
    QString m_kind;
    QList<int> m_surahs;
    ThemedLabel* m_title = nullptr;
    QWidget* m_row = nullptr;
    QScrollArea* m_scroll = nullptr;
};

// The Surahs tab: the filter field, the continue card and the chip rows (only
// while the field is empty), the no-match text, one row per matching surah
// and the source note; until the surah list is there, only the Quran load
// placeholder. Rows are built once and shown or hidden per keystroke.
class SurahList : public QWidget {
    Q_OBJECT
public:
    SurahList(Scope& scope, std::function<void(const QString&)> go, QWidget* parent = nullptr);
    ~SurahList() override;

    QString query() const;
    void setQuery(const QString& query);
    // Surah numbers of the rows shown, in order.
    QList<int> shownSurahs() const;
    void retranslate();

private:
    void refresh();
    void applyFilter();
    void buildRows(const QList<Surah>& surahs);

    Scope& m_scope;
    std::function<void(const QString&)> m_go;
    QList<Surah> m_surahs;
    QList<SurahKeys> m_keys;
    CoalescedRefresh m_refresh{this, [this] { refresh(); }};
    QLineEdit* m_field = nullptr;
    QAction* m_clear = nullptr;
    SoftCard* m_continue = nullptr;
    ThemedLabel* m_continueTitle = nullptr;
    ThemedLabel* m_continueWhere = nullptr;
    std::optional<AyahRef> m_position;
    SurahChips* m_recent = nullptr;
    SurahChips* m_most = nullptr;
    ThemedLabel* m_noMatch = nullptr;
    QWidget* m_loadState = nullptr;
    QScrollArea* m_scroll = nullptr;
    QVBoxLayout* m_rowsLayout = nullptr;
    QList<IndexRow*> m_rows;
    ThemedLabel* m_sourceNote = nullptr;
};

// One division tab (juz, hizb or ruku): a lazily built list with one row per
// start verse, named "<kind>-<n>".
class DivisionList : public QWidget {
    Q_OBJECT
public:
    enum class Kind { juz, hizb, ruku };

    DivisionList(Scope& scope, Kind kind, std::function<void(const QString&)> go, QWidget* parent = nullptr);
    ~DivisionList() override;

    LazyListView* list() const { return m_list; }
    // The row's title and where a tap on it leads.
    QString titleOf(int index) const;
    QString locationOf(int index) const;

protected:
    void changeEvent(QEvent* event) override;

private:
    void rebuild();
    std::span<const DivisionStart> starts() const;

    Scope& m_scope;
    Kind m_kind;
    std::function<void(const QString&)> m_go;
    QList<Surah> m_surahs;
    QWidget* m_loadState = nullptr;
    LazyListView* m_list = nullptr;
};

// The number of ruku `index` of rukuStarts within its surah (1 for the first).
int rukuInSurah(int index);

}  // namespace velu
