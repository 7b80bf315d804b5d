#pragma once

#include "core/state/state.h"
#include "core/ui/coalesced_refresh.h"
#include "features/zikr/domain/zikr.h"

#include <QList>
#include <QObject>
#include <QString>

#include <vector>

class QVBoxLayout;
class QWidget;

namespace velu {

class CompactCard;
class LoadState;
class SectionTitle;
class TasbihRing;
class ThemedLabel;

// The most zikr chips the home strip shows: the first ones of the list.
inline constexpr int kHomeZikrChips = 12;

// "Your zikr", the zikr card with today's ring, and a chip for each of the
// first kHomeZikrChips zikrs ("See all" opens the list); while the zikrs load
// or could not be read, the loading or failure state in place of the card.
// Its widgets are children of the list itself, so the cards' shadows, painted
// on their parent, are not clipped by a section box.
class ZikrSection : public QObject {
    Q_OBJECT
public:
    ZikrSection(Scope& scope, QWidget* list, QVBoxLayout* column);
    ~ZikrSection() override;
    void refresh();

private:
    Scope& m_scope;
    QWidget* m_list;
    QVBoxLayout* m_column;
    SectionTitle* m_title = nullptr;
    bool m_titleHasAction = false;
    QString m_titleLanguage;
    TasbihRing* m_ring;
    CompactCard* m_card;
    LoadState* m_load;
    ThemedLabel* m_doneText;
    QWidget* m_chips = nullptr;
    QList<Zikr> m_chipsOf;
    std::vector<Subscription> m_subs;
    CoalescedRefresh m_refresh{this, [this] { refresh(); }};
};

}  // namespace velu
