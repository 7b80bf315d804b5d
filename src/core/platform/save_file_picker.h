#pragma once

#include "core/state/state.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace velu {

// The platform's save-file dialog. The default shows a Qt file dialog over the
// active window; tests override the provider with the answer they want.
class SaveFilePicker {
public:
    virtual ~SaveFilePicker() = default;
    // Where to write a file, starting at `suggestedPath` (folder and name), or
    // none when the user cancels.
    virtual QCoro::Task<std::optional<QString>> pickSaveFile(QString suggestedPath, QStringList mimeTypes) = 0;
};

// Where a save dialog starts for `fileName`: an absolute path in the person's
// pictures folder, made when it is missing, else in the home folder.
QString suggestedSavePath(const QString& fileName);

// A Qt file dialog; a suggestion that is relative or in a folder that is not
// there starts at suggestedSavePath of its name instead. Defined with the
// widgets, in the UI kit (file_picker.cpp).
class DialogSaveFilePicker : public SaveFilePicker {
public:
    QCoro::Task<std::optional<QString>> pickSaveFile(QString suggestedPath, QStringList mimeTypes) override;
};

inline const Provider<std::shared_ptr<SaveFilePicker>> saveFilePickerProvider{
    "saveFilePickerProvider",
    [](Ref&) -> std::shared_ptr<SaveFilePicker> { return std::make_shared<DialogSaveFilePicker>(); }};

}  // namespace velu
