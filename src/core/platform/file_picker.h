#pragma once

#include "core/state/state.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace velu {

// The platform's open-file dialog for one file. The default shows a Qt file
// dialog over the active window; tests override the provider with the answer
// they want.
class FilePicker {
public:
    virtual ~FilePicker() = default;
    // One picture file, or none when the user cancels.
    virtual QCoro::Task<std::optional<QString>> pickImage() = 0;
    // One file with one of the extensions ("pdf"), or none when cancelled.
    virtual QCoro::Task<std::optional<QString>> pickFile(QStringList extensions, QStringList mimeTypes) = 0;
};

// Defined with the widgets, in the UI kit (file_picker.cpp): the logic that
// picks files sees only the interface.
class DialogFilePicker : public FilePicker {
public:
    QCoro::Task<std::optional<QString>> pickImage() override;
    QCoro::Task<std::optional<QString>> pickFile(QStringList extensions, QStringList mimeTypes) override;
};

inline const Provider<std::shared_ptr<FilePicker>> filePickerProvider{
    "filePickerProvider", [](Ref&) -> std::shared_ptr<FilePicker> { return std::make_shared<DialogFilePicker>(); }};

}  // namespace velu
