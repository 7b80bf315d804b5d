#pragma once

#include "core/platform/file_picker.h"

namespace velu::test {

// A file dialog that answers with the path the test sets (none: cancelled)
// and remembers which extensions it was asked for.
class FakeFilePicker : public FilePicker {
public:
    std::optional<QString> answer;
    QStringList askedExtensions;
    QCoro::Task<std::optional<QString>> pickImage() override { co_return answer; }
    QCoro::Task<std::optional<QString>> pickFile(QStringList extensions, QStringList) override
    {
        askedExtensions = extensions;
        co_return answer;
    }
};

}  // namespace velu::test
