#pragma once

#include "features/zikr/domain/zikr.h"

#include <QList>
#include <QString>

#include <array>

namespace velu {

// The six preset zikrs, in installation order.
enum class DefaultZikr { tasbih, hamd, istighfar, tahlil, salawat, hawqala };

inline constexpr std::array<DefaultZikr, 6> kDefaultZikrs = {DefaultZikr::tasbih,    DefaultZikr::hamd,
                                                             DefaultZikr::istighfar, DefaultZikr::tahlil,
                                                             DefaultZikr::salawat,   DefaultZikr::hawqala};

// The preset's phrases with their targets (tasbih: 33, 33, 34; the others one phrase ×100).
QList<ZikrItem> defaultZikrItems(DefaultZikr preset);
// The tasbih list, also added by the editor's tasbih button.
QList<ZikrItem> tasbihItems();

// What stands for a preset among stored zikrs: each item's source signature,
// "×", its target, joined by "|".
QString presetSignature(const QList<ZikrItem>& items);

}  // namespace velu
