/*
 * Lays out a tappable card as one row: the leading widget, a column of texts and a chevron. The
 * constructor builds the widgets with empty labels, and setTexts fills them later. Callers put
 * their own content into the extra layout, whose row starts hidden.
 */
#include "features/home/presentation/compact_card.h"

#include "core/theme/text_styles.h"
#include "core/ui/icon_view.h"
#include "core/ui/icons.h"
#include "core/ui/themed_label.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace velu {

CompactCard::CompactCard(const QString& key, QWidget* leading, QWidget* parent) : SoftCard(nullptr, true, parent)
{
    setObjectName(key);
    setPadding(QMargins(12, 12, 12, 12));
    auto* body = new QWidget(this);
    auto* row = new QHBoxLayout(body);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    // The body becomes the parent, so the leading widget is destroyed with the card.
    leading->setParent(body);
    row->addWidget(leading);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    m_title = new ThemedLabel(QString(), TextStyle::titleMedium, PaletteRole::ink, body);
    m_title->setObjectName(key + QStringLiteral("-title"));
    m_subtitle = new ThemedLabel(QString(), TextStyle::bodySmall, PaletteRole::inkMuted, body);
    m_subtitle->setObjectName(key + QStringLiteral("-subtitle"));
    m_subtitle->setWordWrap(true);
    m_extra = new QWidget(body);
    auto* extra = new QVBoxLayout(m_extra);
    extra->setContentsMargins(0, 4, 0, 0);
    m_extraLayout = extra;
    // Stays hidden until a caller shows it, so an empty row adds no gap.
    m_extra->hide();
    texts->addWidget(m_title);
    texts->addWidget(m_subtitle);
    texts->addWidget(m_extra);
    row->addLayout(texts, 1);
    m_chevron = new IconView(icons::chevronRight, 24, PaletteRole::inkMuted, body);
    row->addWidget(m_chevron);
    setChild(body);
}

CompactCard::~CompactCard() = default;

void CompactCard::setTexts(const QString& title, const QString& subtitle)
{
    m_title->setText(title);
    m_subtitle->setText(subtitle);
    // Title and subtitle are joined so that assistive technology announces the card as one
    // element.
    setAccessibleName(title + QStringLiteral(", ") + subtitle);
}

}  // namespace velu
