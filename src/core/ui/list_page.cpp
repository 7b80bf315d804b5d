#include "core/ui/list_page.h"

#include "core/ui/scroll_list.h"
#include "l10n/gen/app_localizations.h"

#include <QEvent>
#include <QScrollArea>
#include <QVBoxLayout>

namespace velu {

ListPage::ListPage(Scope& scope, Title title, QString listKey, QWidget* parent)
    : PageFrame(std::move(title), parent), m_scope(&scope), m_listKey(std::move(listKey))
{
    bodyLayout()->setContentsMargins(0, 0, 0, 0);
}

ListPage::~ListPage() = default;

void ListPage::rebuild()
{
    m_built = true;
    if (m_list) {
        // The old list may be the sender of what led here: it goes later.
        m_list->hide();
        m_list->setObjectName(QString());
        m_list->deleteLater();
    }
    QVBoxLayout* column = nullptr;
    m_list = makeScrollList(this, m_listKey, 16, &column);
    fill(column, AppLocalizations::of(this));
    column->addStretch(1);
    bodyLayout()->addWidget(m_list, 1);
}

void ListPage::retranslate()
{
    PageFrame::retranslate();
    if (m_built)
        rebuild();
}

void ListPage::changeEvent(QEvent* event)
{
    PageFrame::changeEvent(event);
    // Texts that carry direction marks are built for one direction.
    if (event->type() == QEvent::LayoutDirectionChange && m_built)
        rebuild();
}

}  // namespace velu
