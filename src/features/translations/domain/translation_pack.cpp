#include "features/translations/domain/translation_pack.h"

#include "core/json/json.h"
#include "features/translations/domain/pack_manifest.h"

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

TranslationPack decodePackJson(const QByteArray& bytes)
{
    const std::optional<nlohmann::json> document = json::parse(bytes);
    if (!document || !document->is_object())
        throw PackFormatError("pack: not an object");
    const auto key = document->find("key");
    const auto version = document->find("version");
    const auto rows = document->find("rows");
    if (key == document->end() || version == document->end() || rows == document->end() || !key->is_string()
        || !version->is_string() || !rows->is_array())
        throw PackFormatError("pack: missing key, version or rows");
    if (rows->size() != std::size_t(TranslationPack::kRows))
        throw PackFormatError("pack: " + std::to_string(rows->size()) + " rows, expected 6236");
    TranslationPack pack{json::text(key->get<std::string>()), json::text(version->get<std::string>()), {}};
    pack.rows.reserve(TranslationPack::kRows);
    for (int n = 1; n <= TranslationPack::kRows; ++n) {
        const nlohmann::json& row = (*rows)[std::size_t(n - 1)];
        const bool ok = row.is_array() && row.size() == 3 && json::integerOf(row[0]) == n && row[1].is_string()
                        && row[2].is_string();
        if (!ok)
            throw PackFormatError("pack: bad row " + std::to_string(n));
        pack.rows.append(PackRow{n, json::text(row[1].get<std::string>()), json::text(row[2].get<std::string>())});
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
