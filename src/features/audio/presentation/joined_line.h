#pragma once

#include <QString>
#include <QStringList>

namespace velu {

// The parts of a recitation card's line that have a text, joined by a spaced
// middle dot ("Evening  ·  Pass 2 of 3  ·  Ayah 5").
QString joinedLine(const QStringList& parts);

}  // namespace velu
