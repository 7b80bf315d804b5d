/*
 * Keeps a row of exclusive buttons whose group ids are the positions in navigationItems. A click
 * travels from the group to the selected signal, while setCurrentIndex only moves the checked
 * mark. Labels are read again from the same list on a locale change.
 */
#include "core/shell/tab_switcher.h"

#include "core/shell/navigation_items.h"
#include "l10n/gen/app_localizations.h"

#include <QButtonGroup>
#include <QEvent>
#include <QHBoxLayout>
#include <QToolButton>

namespace velu {

TabSwitcher::TabSwitcher(QWidget* parent) : QWidget(parent), m_group(new QButtonGroup(this))
{
    setObjectName(QStringLiteral("tabSwitcher"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    const auto items = navigationItems(AppLocalizations::of(this));
    for (int i = 0; i < items.size(); ++i) {
        auto* button = new QToolButton(this);
        button->setObjectName(QStringLiteral("nav-") + items[i].key);
        button->setCheckable(true);
        button->setAutoRaise(true);
        button->setMinimumHeight(56);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        m_group->addButton(button, i);
        row->addWidget(button, 1);
    }
    m_group->setExclusive(true);
    // idClicked comes from clicks only, so setCurrentIndex does not emit selected and cannot loop
    // back to a caller that answers it.
    connect(m_group, &QButtonGroup::idClicked, this, &TabSwitcher::selected);
    retranslate();
}

TabSwitcher::~TabSwitcher() = default;

void TabSwitcher::setCurrentIndex(int index)
{
    // An index without a button, such as -1, leaves the selection as it was.
    if (auto* button = m_group->button(index))
        button->setChecked(true);
}

int TabSwitcher::currentIndex() const
{
    // -1 while no button is checked.
    return m_group->checkedId();
}

void TabSwitcher::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LocaleChange)
        retranslate();
    QWidget::changeEvent(event);
}

void TabSwitcher::retranslate()
{
    const auto items = navigationItems(AppLocalizations::of(this));
    for (int i = 0; i < items.size(); ++i) {
        auto* button = m_group->button(i);
        button->setText(items[i].label);
        button->setAccessibleName(items[i].label);
    }
}

}  // namespace velu
