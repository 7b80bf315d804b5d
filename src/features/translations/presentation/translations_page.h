#pragma once

#include "core/ui/coalesced_refresh.h"
#include "core/ui/page_frame.h"

#include <QHash>
#include <QPointer>
#include <QScrollArea>

class QVBoxLayout;

namespace velu {

class PackTile;
class Scope;

// "/more/translations": the reader's display choices (with at least one pack
// installed), the source note, then every pack of the manifest and every
// installed one, grouped by language, with download, update and delete. Holds
// no state of its own: it is rebuilt from the manifest, the installed packs,
// the settings and the pack operations (whose progress only updates its tile).
class TranslationsPage : public PageFrame {
    Q_OBJECT
public:
    explicit TranslationsPage(Scope& scope, QWidget* parent = nullptr);
    ~TranslationsPage() override;

    QScrollArea* list() const { return m_list; }
    PackTile* tile(const QString& key) const { return m_tiles.value(key); }

protected:
    void retranslate() override;
    void changeEvent(QEvent* event) override;

private:
    void rebuild();
    void fill(QVBoxLayout* column);
    void showOperations();
    void confirmDelete(const QString& key, const QString& title);

    Scope* m_scope;
    QPointer<QScrollArea> m_list;
    QHash<QString, PackTile*> m_tiles;
    // Coalesces the changes of one turn of the event loop into one rebuild.
    CoalescedRefresh m_refresh;
    bool m_built = false;
};

}  // namespace velu
