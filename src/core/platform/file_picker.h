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

enum class OpenedFile { picture, document };

// Where an open dialog starts: the person's pictures folder for a picture, the
// documents folder for another file (a PDF), made when missing, else the home
// folder. Defined in file_picker.cpp.
QString openStartFolder(OpenedFile kind);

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
