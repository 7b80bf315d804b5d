#pragma once

#include "core/ui/page_frame.h"
#include "core/state/state.h"

class QScrollArea;

namespace velu {

// "/quran/bookmarks": the bookmarked verses, newest first. A row opens its
// verse in the list reader; its button removes the bookmark at once.
class BookmarksPage : public PageFrame {
    Q_OBJECT
public:
    explicit BookmarksPage(Scope& scope, QWidget* parent = nullptr);
    ~BookmarksPage() override;

protected:
    void retranslate() override;

private:
    void rebuild();

    Scope& m_scope;
    QWidget* m_content = nullptr;
    bool m_built = false;
};

}  // namespace velu
