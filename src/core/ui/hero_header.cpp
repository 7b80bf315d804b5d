/*
 * Insets one child widget with fixed layout margins; a null child is allowed and leaves just the
 * empty margins.
 */
#include "core/ui/hero_header.h"

#include <QVBoxLayout>

namespace velu {

HeroHeader::HeroHeader(QWidget* child, QWidget* parent) : QWidget(parent), m_child(child)
{
    setObjectName(QStringLiteral("heroHeader"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 16, 24, 24);
    if (child)
        layout->addWidget(child);
}

HeroHeader::~HeroHeader() = default;

}  // namespace velu
