/*
 * Serves translation packs over HTTP with selectable misbehaviour, and builds the packs and
 * manifest to serve. A request for a file passes through answerFile(), which applies the mode,
 * then paced(), which sets the chunking; both read the members at request time, so a change of
 * mode or pace holds for files already set. makePack() chains packJson(), gzipBytes() and the
 * hash, and manifestEntry() describes the result for manifestJson(), whose output suits
 * setManifest().
 */
#include "support/pack_server.h"

#include <QCryptographicHash>

#include <zlib.h>

namespace velu::test {

PackServer::PackServer()
{
    m_http.on(manifestUrl().path(), [this](const HttpRequest&) {
        HttpAnswer answer;
        answer.status = m_manifestStatus;
        answer.body = m_manifest;
        return paced(answer);
    });
}

QUrl PackServer::manifestUrl() const
{
    QUrl url = base();
    url.setPath(QStringLiteral("/packs/translations/manifest.json"));
    return url;
}

void PackServer::setManifest(QByteArray body, int status)
{
    m_manifest = std::move(body);
    m_manifestStatus = status;
}

void PackServer::setFile(const QByteArray& path, QByteArray body)
{
    m_http.on(QString::fromUtf8(path),
              [this, file = std::move(body)](const HttpRequest& request) { return paced(answerFile(file, request)); });
}

QList<HttpRequest> PackServer::requestsFor(const QByteArray& path) const
{
    QList<HttpRequest> out;
    for (const HttpRequest& r : m_http.requests()) {
        if (r.url.path().toUtf8() == path)
            out.append(r);
    }
    return out;
}

HttpAnswer PackServer::paced(HttpAnswer answer) const
{
    answer.chunkSize = m_chunk;
    answer.chunkIntervalMs = m_pace;
    return answer;
}

HttpAnswer PackServer::answerFile(const QByteArray& file, const HttpRequest& request) const
{
    const qint64 size = file.size();
    const QByteArray range = request.header("Range");
    qint64 from = -1;
    // Only the open form counts: "bytes=100-" is 10 long, so mid(6, 3) gives 100. A closed range
    // such as "bytes=0-99" leaves -1 and is treated as no range.
    if (range.startsWith("bytes=") && range.endsWith('-'))
        from = range.mid(6, range.size() - 7).toLongLong();
    auto contentRange = [size](qint64 start) {
        // The last position is inclusive: 1000 bytes from 400 read "bytes 400-999/1000".
        return "Content-Range: bytes " + QByteArray::number(start) + '-' + QByteArray::number(size - 1) + '/'
               + QByteArray::number(size);
    };
    HttpAnswer answer;
    answer.contentType = "application/gzip";
    answer.ranges = false;  // each mode answers Range its own way
    answer.body = file;
    auto partial = [&](qint64 start) {
        answer.status = 206;
        answer.headers = {contentRange(start)};
        answer.body = file.mid(start);
    };
    switch (m_mode) {
    case Mode::normal:
        // A start of 0, or one at or past the end, gets the whole file rather than a 206 or 416.
        if (from > 0 && from < size)
            partial(from);
        break;
    case Mode::ignoreRange:
        break;
    case Mode::partialWithoutRange:
        // A 206 from byte 0 whatever was asked, so a client resuming at 400 must not append it.
        partial(0);
        break;
    case Mode::notFound:
        answer.status = 404;
        answer.body = "no such pack";
        break;
    case Mode::serverError:
        answer.status = 500;
        answer.body = "server error";
        break;
    case Mode::cutAt40:
        // Multiplied before dividing, as 4 / 10 alone is 0; 1000 bytes give 400.
        answer.closeAfter = size * 4 / 10;
        break;
    case Mode::extraBytes:
        answer.body = file + QByteArray(4096, 'x');
        break;
    case Mode::corruptByte:
        // XOR with a nonzero value changes the byte and keeps the length, so a size check passes
        // and only the hash tells. The file must not be empty.
        answer.body[size / 2] = char(answer.body[size / 2] ^ 0x5a);
        break;
    case Mode::stall:
        answer.stallAfter = size * 4 / 10;
        break;
    case Mode::wrongContentRange:
        // Header and body agree with each other but not with the request: asked from 400, it sends
        // from 200; asked from 1, it sends from 2, as halving would give 0.
        if (from > 0)
            partial(from > 1 ? from / 2 : from + 1);
        break;
    case Mode::gzipEncoding:
        // The body is unchanged; a client that honours the header unpacks it and ends up with
        // bytes that do not match the pack's hash.
        answer.headers = {"Content-Encoding: gzip"};
        break;
    }
    return answer;
}

QByteArray packJson(const QString& key, const QString& version, int rows, int padding)
{
    // Key and version go in unescaped, so neither may hold a quote or a backslash.
    QByteArray out = "{\"key\":\"" + key.toUtf8() + "\",\"version\":\"" + version.toUtf8() + "\",\"rows\":[";
    // Letters from a small generator: padding that gzip cannot squeeze away.
    quint32 seed = 2166136261u;
    // The seed starts fixed and is shared by reference: padding differs from row to row, yet the
    // same arguments give the same bytes.
    auto padFor = [&seed, padding] {
        QByteArray pad(padding, Qt::Uninitialized);
        for (char& c : pad) {
            seed = seed * 1664525u + 1013904223u;
            // Takes the top byte, as the low bits of such a generator repeat soon.
            c = char('a' + (seed >> 24) % 26);
        }
        return pad;
    };
    for (int n = 1; n <= rows; ++n) {
        const QByteArray pad = padFor();
        if (n > 1)
            out += ',';
        QByteArray body;
        QByteArray notes;
        switch (n) {
        case 1:
            body = "In the name of God, the Merciful";
            break;
        case 2:
            body = "Слава Богу, Господу миров";
            notes = "A note on verse two";
            break;
        case 3:
            body = "Ο Πολυεύσπλαχνος, Ελεήμων · École";
            break;
        default:
            body = key.toUtf8() + " verse " + QByteArray::number(n);
        }
        out += '[' + QByteArray::number(n) + ",\"" + body + pad + "\",\"" + notes + "\"]";
    }
    out += "]}";
    return out;
}

QByteArray gzipBytes(const QByteArray& data, int level)
{
    z_stream stream{};
    // 16 + MAX_WBITS asks zlib for a gzip header and trailer instead of its own wrapper.
    deflateInit2(&stream, level, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    // deflateBound allows for the worst case, so the single deflate() with Z_FINISH has room to
    // complete.
    QByteArray out(int(deflateBound(&stream, uLong(data.size()))) + 64, Qt::Uninitialized);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
    stream.avail_in = uInt(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = uInt(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(qsizetype(stream.total_out));
    deflateEnd(&stream);
    return out;
}

PackFixture makePack(const QString& key, const QString& version, int padding)
{
    PackFixture pack;
    pack.json = packJson(key, version, 6236, padding);
    pack.gzipped = gzipBytes(pack.json);
    // Hashed over the compressed bytes, as these are what a client downloads.
    pack.sha256 = QString::fromLatin1(QCryptographicHash::hash(pack.gzipped, QCryptographicHash::Sha256).toHex());
    return pack;
}

QByteArray manifestEntry(const QString& key, const QString& version, const PackFixture& pack, const QString& path,
                         const QString& lang, const QString& title)
{
    const QString shown = title.isEmpty() ? key + QStringLiteral(" title") : title;
    // "bytes" is the compressed size, matching what "sha256" covers. The texts are pasted in
    // unescaped, as in packJson().
    return "{\"direction\":\"ltr\",\"key\":\"" + key.toUtf8() + "\",\"lang\":\"" + lang.toUtf8() + "\",\"title\":\""
           + shown.toUtf8() + "\",\"description\":\"About " + key.toUtf8() + "\",\"version\":\"" + version.toUtf8()
           + "\",\"lastUpdate\":1700000000,\"sha256\":\"" + pack.sha256.toUtf8()
           + "\",\"bytes\":" + QByteArray::number(pack.gzipped.size()) + ",\"path\":\"" + path.toUtf8() + "\"}";
}

QByteArray manifestJson(const QList<QByteArray>& entries)
{
    QByteArray out = "{\"schema\":1,\"generated\":\"2026-12-01\",\"packs\":[";
    for (qsizetype i = 0; i < entries.size(); ++i) {
        if (i)
            out += ',';
        out += entries[i];
    }
    out += "]}";
    return out;
}

}  // namespace velu::test
