#pragma once

#include "core/ui/page_frame.h"

#include <QPointer>
#include <QScrollArea>

#include <optional>

class QVBoxLayout;

namespace velu {

class Scope;

// A page frame over one scrolling list with 16 of padding on every side,
// filled again whenever the interface language or the layout direction
// changes (texts with direction marks are built for one direction).
class ListPage : public PageFrame {
    Q_OBJECT
public:
    ~ListPage() override;

    QScrollArea* list() const { return m_list; }

protected:
    ListPage(Scope& scope, Title title, QString listKey, QWidget* parent);
    Scope& scope() const { return *m_scope; }
    // Fills the list's column; call rebuild() once at the end of the constructor.
    virtual void fill(QVBoxLayout* column, const AppLocalizations& l10n) = 0;
    void rebuild();
    void retranslate() override;
    void changeEvent(QEvent* event) override;

private:
    void keepScroll(int value);

    Scope* m_scope;
    QString m_listKey;
    QPointer<QScrollArea> m_list;
    bool m_built = false;
    std::optional<int> m_keptScroll;  // to restore once the new list is laid out
};

}  // namespace velu
