#include "core/ui/list_page.h"

#include "core/ui/keyboard_focus.h"
#include "core/ui/scroll_list.h"
#include "l10n/gen/app_localizations.h"

#include <QEvent>
#include <QScrollArea>
#include <QScrollBar>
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
    // Filled again for a new language or direction, the list stays where the
    // person had scrolled it; a second rebuild before the first was laid out
    // keeps the place the first one is still to restore.
    const int kept = m_keptScroll.value_or(m_list ? m_list->verticalScrollBar()->value() : 0);
    m_keptScroll.reset();
    QPointer<QScrollArea> old = m_list;
    QVBoxLayout* column = nullptr;
    m_list = makeScrollList(this, m_listKey, 16, &column);
    fill(column, AppLocalizations::of(this));
    column->addStretch(1);
    bodyLayout()->addWidget(m_list, 1);
    if (old) {
        // The row that had the focus (the one that changed the language) has it again.
        handFocusOver(old, m_list);
        // The old list may be the sender of what led here: it goes later.
        old->hide();
        old->setObjectName(QString());
        old->deleteLater();
    }
    if (kept > 0)
        keepScroll(kept);
}

void ListPage::keepScroll(int value)
{
    m_keptScroll = value;
    QScrollBar* bar = m_list->verticalScrollBar();
    // The new content's height is known only once it is laid out.
    connect(bar, &QScrollBar::rangeChanged, this, [this, bar](int, int maximum) {
        if (!m_keptScroll || bar != m_list->verticalScrollBar())
            return;
        bar->setValue(std::min(*m_keptScroll, maximum));
        if (maximum >= *m_keptScroll)
            m_keptScroll.reset();
    });
    // A scroll of the person's own ends the wait.
    connect(bar, &QAbstractSlider::actionTriggered, this, [this] { m_keptScroll.reset(); });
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
