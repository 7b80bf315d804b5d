#pragma once

#include "core/state/state.h"

#include <QByteArray>
#include <QRect>
#include <QString>

#include <memory>
#include <optional>

namespace velu {

class SaveFilePicker;

// The share channel of the host's sharing plug-in (Windows): "sharePng" with
// {"bytes": base64 PNG, "fileName", "mimeType": "image/png", "origin": [x, y, w, h] or null}.
inline constexpr auto kShareChannel = "app.velu/share";

// What the share facility did with the picture, for the page's notice.
struct PosterShareResult {
    std::optional<QString> savedPath;  // where it was written, when it was
    bool copied = false;               // put on the clipboard
};

// Hands a PNG to the operating system's share facility.
class PosterSharer {
public:
    virtual ~PosterSharer() = default;
    // Completes when the facility has taken the file. `fileName` is the name the
    // shared file carries, `origin` the anchor of a share sheet (global logical
    // coordinates). Throws when the facility fails.
    virtual QCoro::Task<PosterShareResult> sharePng(QByteArray png, QString fileName, std::optional<QRect> origin) = 0;
};

// The host's form of sharing. Linux has no share sheet: the picture goes to
// the clipboard and is saved under its file name where the save dialog says
// (the pictures folder at first). On Windows it goes to the sharing plug-in.
class SystemSharer : public PosterSharer {
public:
    explicit SystemSharer(std::shared_ptr<SaveFilePicker> picker);
    QCoro::Task<PosterShareResult> sharePng(QByteArray png, QString fileName, std::optional<QRect> origin) override;

    // The file's own name without any folder part; a name that is empty or
    // only dots becomes "picture.png".
    static QString safeFileName(const QString& fileName);

private:
    std::shared_ptr<SaveFilePicker> m_picker;
};

extern const Provider<std::shared_ptr<PosterSharer>> posterSharerProvider;

// Writes `bytes` to `path` atomically (temporary file, flush, rename); throws
// with the system's reason when it cannot.
void writeFileAtomically(const QString& path, const QByteArray& bytes);

}  // namespace velu
