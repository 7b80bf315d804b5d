#pragma once

#include "core/state/state.h"
#include "core/ui/coalesced_refresh.h"
#include "core/ui/list_rows.h"
#include "core/ui/page_frame.h"
#include "features/quran/domain/ayah.h"
#include "features/quran/presentation/quran_text_style.h"

#include <QPointer>

#include <optional>

class QLineEdit;
class QStackedWidget;

namespace velu {

class EmptyState;
class LazyListView;
class ThemedLabel;

// One search result: the surah name and ayah number over at most two lines of
// the verse (Quran text at 20, right to left) or of its translation, cut with
// an ellipsis. Painted; the whole row is one button.
class SearchResultRow : public ListRow {
    Q_OBJECT
public:
    SearchResultRow(const QString& title, const QString& subtitle, bool quranText, bool rightToLeft,
                    QWidget* parent = nullptr);
    ~SearchResultRow() override;

    QString title() const { return m_title; }
    QString subtitle() const { return m_subtitle; }
    // The subtitle's lines as drawn at the given width (at most two).
    QStringList subtitleLines(int width) const;

    QSize sizeHint() const override;

protected:
    void paintContent(QPainter& painter) override;

private:
    QFont subtitleFont() const;
    qreal subtitleLineHeight() const;

    QString m_title;
    QString m_subtitle;
    bool m_quran;
    bool m_rtl;
    QuranTextStyle m_style;
    mutable int m_linesWidth = -1;
    mutable QStringList m_lines;
};

// "/quran/search": a focused right-to-left field in the top bar; every change
// of its text is a query at once. An empty query shows six suggestions;
// otherwise the Arabic hits, then the translation hits not already listed.
// Only the latest query's answers are shown. Reads the scope it is given.
class SearchPage : public PageFrame {
    Q_OBJECT
public:
    explicit SearchPage(Scope& scope, QWidget* parent = nullptr);
    ~SearchPage() override;

    static const QStringList& suggestions();

    QString query() const { return m_query; }
    void setQuery(const QString& query);
    QLineEdit* field() const { return m_field; }
    // The verses listed for the current query, in order.
    QList<AyahRef> results() const { return m_resultRefs; }
    LazyListView* resultList() const { return m_results; }

Q_SIGNALS:
    // The rows of the current query are on screen.
    void resultsShown();

protected:
    void retranslate() override;
    void showEvent(QShowEvent* event) override;

private:
    void watchQuery();
    void showResults();

    Scope& m_scope;
    CoalescedRefresh m_refresh;
    QString m_query;
    QLineEdit* m_field = nullptr;
    QStackedWidget* m_stack = nullptr;
    EmptyState* m_empty = nullptr;
    QWidget* m_resultsPane = nullptr;
    LazyListView* m_results = nullptr;
    ThemedLabel* m_noResults = nullptr;
    QWidget* m_loadState = nullptr;
    std::optional<Subscription> m_arabicSub;
    std::optional<Subscription> m_translationSub;
    QList<AyahRef> m_resultRefs;
    bool m_focused = false;
    QString m_saidQuery;
};

}  // namespace velu
