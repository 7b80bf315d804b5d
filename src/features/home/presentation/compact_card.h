#pragma once

#include "core/ui/soft_card.h"

class QVBoxLayout;

namespace velu {

class IconView;
class ThemedLabel;

// The home page's compact card: a leading element, title, subtitle, an
// optional extra row and a chevron to the end side, in a tappable SoftCard.
class CompactCard : public SoftCard {
    Q_OBJECT
public:
    CompactCard(const QString& key, QWidget* leading, QWidget* parent = nullptr);
    ~CompactCard() override;
    void setTexts(const QString& title, const QString& subtitle);
    QWidget* extra() const { return m_extra; }
    QVBoxLayout* extraLayout() const { return m_extraLayout; }

private:
    ThemedLabel* m_title;
    ThemedLabel* m_subtitle;
    QWidget* m_extra;
    QVBoxLayout* m_extraLayout;
    IconView* m_chevron;
};

}  // namespace velu
