#pragma once

#include "core/platform/save_file_picker.h"

namespace velu::test {

// A save dialog that answers with the path the test sets (none: cancelled)
// and remembers where it was asked to start.
class FakeSaveFilePicker : public SaveFilePicker {
public:
    std::optional<QString> answer;
    QString askedPath;
    QStringList askedTypes;
    int asked = 0;
    QCoro::Task<std::optional<QString>> pickSaveFile(QString suggestedPath, QStringList mimeTypes) override
    {
        ++asked;
        askedPath = suggestedPath;
        askedTypes = mimeTypes;
        co_return answer;
    }
};

}  // namespace velu::test
