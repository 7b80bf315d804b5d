/*
 * Joins a relative path to the source folder fixed at compile time.
 */
#include "support/env.h"

namespace velu::test {

QString sourcePath(const QString& relative)
{
    return QStringLiteral(VELU_SOURCE_DIR "/") + relative;
}

}  // namespace velu::test
