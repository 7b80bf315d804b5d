#pragma once

#include "core/state/state.h"

#include <QByteArray>
#include <QSet>
#include <QString>

class QFile;

#include <functional>
#include <memory>
#include <optional>

namespace velu {

class FilePicker;

// Picture files in one named folder of the documents folder ("zikr_images" for
// the zikr pictures, "dua_images" for the duas'). A picture is named by its
// relative path: the folder name, "/", the file name, which is the system
// clock's microseconds since 1970 followed by the extension. File work runs on
// a worker thread; the calls are made and resumed on the UI thread.
class ZikrImageStore {
public:
    // `picker` chooses the pictures of pick(); without one, pick() fails.
    ZikrImageStore(std::function<QString()> documents, QString folder, std::shared_ptr<FilePicker> picker = {});
    virtual ~ZikrImageStore() = default;

    const QString& folder() const { return m_folder; }
    // The folder's absolute path.
    QString folderPath() const;

    // Lets the user choose a picture and copies it in; none when cancelled.
    virtual QCoro::Task<std::optional<QString>> pick();
    // Writes PNG bytes as a new file.
    QCoro::Task<QString> savePng(QByteArray bytes);
    // Copies a file in under a new name with the given extension (".png").
    QCoro::Task<QString> copyIn(QString source, QString extension);
    // Deletes every file directly in the folder whose relative path `keep` lacks.
    QCoro::Task<void> prune(QSet<QString> keep);
    // Deletes the folder with everything in it; a missing folder is no failure.
    virtual QCoro::Task<void> clearAll();
    // The file of a relative path (no existence check).
    QString file(const QString& relativePath) const;

    // Replaces the clock that names new files (microseconds since 1970).
    void setClock(std::function<qint64()> micros) { m_micros = std::move(micros); }

    // ".JPG" for "photo.JPG": the file name's suffix when it is 1 to 5 letters
    // or digits, else ".jpg".
    static QString pictureExtension(const QString& path);

private:
    // `fill` writes the new file and gives an error text, empty when it succeeded.
    QCoro::Task<QString> write(std::function<QString(QFile&)> fill, QString extension);

    std::function<QString()> m_documents;
    QString m_folder;
    std::shared_ptr<FilePicker> m_picker;
    std::function<qint64()> m_micros;
};

using ZikrImageStorePtr = std::shared_ptr<ZikrImageStore>;

extern const Provider<std::shared_ptr<ZikrImageStore>> zikrImageStoreProvider;

}  // namespace velu
