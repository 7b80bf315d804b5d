#pragma once

#include "core/state/state.h"
#include "core/ui/coalesced_refresh.h"
#include "features/zikr/domain/zikr.h"

#include <QWidget>

class QVBoxLayout;

namespace velu {

// A Quran item on the counting screen ("zikrQuranBlock"): the heading, the
// bismillah when the range opens a surah, then each verse. Empty until the
// verses and the surah list have loaded; stays empty when either fails.
// Reads the scope it is given; does not own it.
class ZikrQuranBlock : public QWidget {
    Q_OBJECT
public:
    ZikrQuranBlock(Scope& scope, const QuranRangeSource& range, QWidget* parent = nullptr);
    ~ZikrQuranBlock() override;

private:
    void fill();

    Scope& m_scope;
    QuranRangeSource m_range;
    QVBoxLayout* m_column;
    bool m_filled = false;
    Subscription m_ayat;
    Subscription m_surahs;
    CoalescedRefresh m_refresh{this, [this] { fill(); }};
};

}  // namespace velu
