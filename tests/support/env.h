#pragma once

#include <QString>

namespace velu::test {

// Absolute path of a file in the source tree (fixtures, assets).
QString sourcePath(const QString& relative);

}  // namespace velu::test
