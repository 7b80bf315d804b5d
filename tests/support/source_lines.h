#pragma once

#include <QList>
#include <QString>

namespace velu::test {

struct SourceLine {
    QString path;  // relative to src/features
    int number = 0;
    QString text;
};

// Every line of the sources (.cpp and .h) of every feature's presentation, for
// the tests that hold the presentation to a rule by reading it.
QList<SourceLine> presentationSourceLines();

}  // namespace velu::test
