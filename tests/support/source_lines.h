#pragma once

#include <QList>
#include <QString>

namespace velu::test {

struct SourceLine {
    QString path;  // relative to the folder read
    int number = 0;
    QString text;
};

// Every line of the sources (.cpp and .h) below src/<folder>, for the tests
// that hold the code to a rule by reading it.
QList<SourceLine> sourceLines(const QString& folder);

// Every line of the sources of every feature's presentation (paths relative to
// src/features).
QList<SourceLine> presentationSourceLines();

}  // namespace velu::test
