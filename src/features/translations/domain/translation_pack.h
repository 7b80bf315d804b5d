#pragma once

#include "features/translations/domain/pack_manifest.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace velu {

// One verse of a translation: the global verse number 1..6236, as Ayah::id.
struct PackRow {
    int ayahId = 0;
    QString body;
    QString footnotes;  // empty when the verse has none

    friend bool operator==(const PackRow&, const PackRow&) = default;
};

// A decoded pack file: one translation of every verse, in verse order.
struct TranslationPack {
    static constexpr int kRows = 6236;
    QString key;
    QString version;
    QList<PackRow> rows;

    friend bool operator==(const TranslationPack&, const TranslationPack&) = default;
};

// Validates and converts the pack file's JSON text. Throws PackFormatError.
TranslationPack decodePack(const QString& text);

// The whole decoding of a downloaded file: gzip (RFC 1952), strict UTF-8,
// then decodePack. Throws PackFormatError. Pure: runs on any thread.
TranslationPack decodePackFile(const QByteArray& gzipped);

// A pack's JSON is about half a MB: a stream that inflates past this is
// damaged (or built to exhaust memory), whatever its size and digest.
inline constexpr qsizetype kInflatedPackLimit = 64 * 1024 * 1024;

// The stream inflated past `kInflatedPackLimit` (or the given bound).
class PackTooLargeError : public PackFormatError {
public:
    using PackFormatError::PackFormatError;
};

// The gzip stream's content; throws PackFormatError on a damaged stream and
// PackTooLargeError, having stopped, when it inflates past `limit` bytes.
QByteArray gunzip(const QByteArray& gzipped, qsizetype limit = kInflatedPackLimit);
// Strict UTF-8: a malformed sequence throws PackFormatError.
QString decodeUtf8Strict(const QByteArray& bytes, const char* what);

}  // namespace velu
