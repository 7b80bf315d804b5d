#pragma once

#include "core/state/state.h"
#include "core/ui/page_frame.h"
#include "features/quran/domain/ayah_ref.h"

#include <QList>
#include <QPointer>

class QScrollArea;

namespace velu {

class LoadState;

// "/quran/bookmarks": the bookmarked verses, newest first. A row opens its
// verse in the list reader; its button removes the bookmark at once. While the
// bookmarks load or could not be read, the loading or failure state.
class BookmarksPage : public PageFrame {
    Q_OBJECT
public:
    explicit BookmarksPage(Scope& scope, QWidget* parent = nullptr);
    ~BookmarksPage() override;

protected:
    void retranslate() override;

private:
    // One bookmark's row and the divider above it (none for the first).
    struct Row {
        AyahRef ref;
        QWidget* divider = nullptr;
        QWidget* row = nullptr;
    };

    void rebuild();
    // Follows a new bookmark list: rows removed in place, else a rebuild.
    void followBookmarks();

    Scope& m_scope;
    LoadState* m_load = nullptr;
    QWidget* m_content = nullptr;
    QPointer<QScrollArea> m_list;
    QList<Row> m_rows;
    bool m_built = false;
};

}  // namespace velu
