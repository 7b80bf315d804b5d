#pragma once

#include "core/state/errors.h"

#include <QList>
#include <QString>
#include <QUrl>

#include <stdexcept>

namespace velu {

// A manifest or pack file that does not follow its format. The texts are for
// logs; the screen never shows them.
class PackFormatError : public Error {
public:
    using Error::Error;
};

// One available translation pack, as the manifest lists it.
struct PackInfo {
    QString key;
    QString lang;
    QString direction;  // "rtl" or "ltr"
    QString title;
    QString description;
    QString version;  // compared for equality only
    qint64 lastUpdate = 0;
    QString sha256;    // 64 lower-case hexadecimal digits; anything else fails the download
    qint64 bytes = 0;  // exact size of the pack file, above 0
    QString path;      // relative to the manifest's address

    // `path` resolved against the manifest's address (RFC 3986).
    QUrl url(const QUrl& manifestUrl) const;
    // "<key>-<version>": names the partial file, so both are limited to
    // [A-Za-z0-9._-], at most 64 characters, never "." or "..".
    QString fileStem() const { return key + u'-' + version; }

    // Throws PackFormatError "pack: bad \"<member>\"" for the first member (in
    // the format's order) that is missing, mistyped or out of its rule. Of a
    // nlohmann::json object (pack_manifest_json.h).
    template <class Json>
    static PackInfo fromJson(const Json& object);

    friend bool operator==(const PackInfo&, const PackInfo&) = default;
};

// The list of available packs, in manifest order.
struct PackManifest {
    QString generated;  // carried, never interpreted
    QList<PackInfo> packs;

    // Throws PackFormatError. A key listed twice keeps its first entry. Of a
    // nlohmann::json object (pack_manifest_json.h).
    template <class Json>
    static PackManifest fromJson(const Json& object);
    // The manifest text as received: JSON that must be an object.
    static PackManifest parse(const QString& text);

    friend bool operator==(const PackManifest&, const PackManifest&) = default;
};

// A key or version that may name a file in the packs folder.
bool isSafePackName(const QString& name);

}  // namespace velu
