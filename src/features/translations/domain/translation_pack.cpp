#include "features/translations/domain/translation_pack.h"

#include "features/translations/domain/pack_manifest.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringDecoder>
#include <QVarLengthArray>

#include <zlib.h>

#include <algorithm>

namespace velu {

QByteArray gunzip(const QByteArray& gzipped, qsizetype limit)
{
    z_stream stream{};
    // 16 + MAX_WBITS: the gzip wrapper (header and CRC), standard window.
    if (inflateInit2(&stream, 16 + MAX_WBITS) != Z_OK)
        throw PackFormatError("pack: gzip: cannot start");
    QByteArray out;
    out.reserve(std::min(gzipped.size() * 4, limit + 1));
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(gzipped.constData()));
    stream.avail_in = uInt(gzipped.size());
    int rc = Z_OK;
    constexpr qsizetype kStep = 1 << 20;
    while (rc != Z_STREAM_END) {
        const qsizetype used = out.size();
        // Never more than one byte past the bound: enough to know it was passed.
        const qsizetype step = std::min(kStep, limit + 1 - used);
        out.resize(used + step);
        stream.next_out = reinterpret_cast<Bytef*>(out.data() + used);
        stream.avail_out = uInt(step);
        rc = inflate(&stream, Z_NO_FLUSH);
        out.resize(used + (step - qsizetype(stream.avail_out)));
        if (out.size() > limit) {
            inflateEnd(&stream);
            throw PackTooLargeError("pack: gzip: inflates past " + std::to_string(limit) + " bytes");
        }
        if (rc == Z_STREAM_END)
            break;
        if (rc != Z_OK || (stream.avail_in == 0 && stream.avail_out != 0)) {
            const std::string message = stream.msg ? stream.msg : "truncated stream";
            inflateEnd(&stream);
            throw PackFormatError("pack: gzip: " + message);
        }
    }
    inflateEnd(&stream);
    return out;
}

QString decodeUtf8Strict(const QByteArray& bytes, const char* what)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        throw PackFormatError(std::string(what) + ": not UTF-8");
    return text;
}

namespace {

// UTF-8 that QStringDecoder accepts without error, checked piece by piece
// into one small buffer, so a large file is not copied as a whole. Pieces end
// before a lead byte, so each is whole and a stateless decoder also refuses a
// sequence cut off at the end of the file.
void requireUtf8(const QByteArray& bytes, const char* what)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    constexpr qsizetype kPiece = 64 * 1024;
    QVarLengthArray<QChar, 1> buffer(kPiece + 4);
    const qsizetype size = bytes.size();
    qsizetype at = 0;
    while (at < size) {
        qsizetype end = std::min(at + kPiece, size);
        while (end < size && end > at && (static_cast<unsigned char>(bytes[end]) & 0xC0) == 0x80)
            --end;
        if (end == at)
            end = std::min(at + kPiece, size);
        decoder.appendToBuffer(buffer.data(), QByteArrayView(bytes).sliced(at, end - at));
        if (decoder.hasError())
            throw PackFormatError(std::string(what) + ": not UTF-8");
        at = end;
    }
}

TranslationPack decodePackJson(const QByteArray& json)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        throw PackFormatError("pack: not an object");
    const QJsonObject object = document.object();
    const QJsonValue key = object.value(QLatin1String("key"));
    const QJsonValue version = object.value(QLatin1String("version"));
    const QJsonValue rows = object.value(QLatin1String("rows"));
    if (!key.isString() || !version.isString() || !rows.isArray())
        throw PackFormatError("pack: missing key, version or rows");
    const QJsonArray list = rows.toArray();
    if (list.size() != TranslationPack::kRows)
        throw PackFormatError("pack: " + std::to_string(list.size()) + " rows, expected 6236");
    TranslationPack pack{key.toString(), version.toString(), {}};
    pack.rows.reserve(TranslationPack::kRows);
    for (int n = 1; n <= TranslationPack::kRows; ++n) {
        const QJsonValue element = list.at(n - 1);
        const QJsonArray row = element.toArray();
        const bool ok = element.isArray() && row.size() == 3 && row.at(0).isDouble() && row.at(0).toDouble() == n &&
                        row.at(1).isString() && row.at(2).isString();
        if (!ok)
            throw PackFormatError("pack: bad row " + std::to_string(n));
        pack.rows.append(PackRow{n, row.at(1).toString(), row.at(2).toString()});
    }
    return pack;
}

}  // namespace

TranslationPack decodePack(const QString& text)
{
    return decodePackJson(text.toUtf8());
}

TranslationPack decodePackFile(const QByteArray& gzipped)
{
    // Checked as strict UTF-8, then parsed from the same bytes: the text is
    // never held as a whole a second time.
    const QByteArray json = gunzip(gzipped);
    requireUtf8(json, "pack");
    return decodePackJson(json);
}

}  // namespace velu
