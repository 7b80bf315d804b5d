#include "support/pack_server.h"

#include <QCryptographicHash>
#include <QTcpSocket>
#include <QTimer>

#include <zlib.h>

namespace velu::test {

namespace {
QByteArray reason(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 206:
        return "Partial Content";
    case 404:
        return "Not Found";
    case 500:
        return "Internal Server Error";
    default:
        return "Status";
    }
}
}  // namespace

PackServer::PackServer(QObject* parent) : QObject(parent)
{
    connect(&m_server, &QTcpServer::newConnection, this, &PackServer::onConnection);
    m_server.listen(QHostAddress::LocalHost, 0);
}

PackServer::~PackServer()
{
    m_server.close();
}

QUrl PackServer::base() const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort()));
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
    m_files.insert(path, std::move(body));
}

QList<PackServer::Request> PackServer::requestsFor(const QByteArray& path) const
{
    QList<Request> out;
    for (const Request& r : m_requests) {
        if (r.path == path)
            out.append(r);
    }
    return out;
}

void PackServer::dropStalled()
{
    for (const QPointer<QTcpSocket>& socket : std::as_const(m_stalled)) {
        if (socket)
            socket->abort();
    }
    m_stalled.clear();
}

void PackServer::onConnection()
{
    while (QTcpSocket* socket = m_server.nextPendingConnection()) {
        socket->setParent(this);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadable(socket); });
        connect(socket, &QTcpSocket::bytesWritten, this, [this, socket] { pump(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            m_buffers.remove(socket);
            m_sending.remove(socket);
            socket->deleteLater();
        });
    }
}

void PackServer::onReadable(QTcpSocket* socket)
{
    QByteArray& buffer = m_buffers[socket];
    buffer += socket->readAll();
    const qsizetype end = buffer.indexOf("\r\n\r\n");
    if (end < 0)
        return;
    const QList<QByteArray> lines = buffer.left(end).split('\n');
    buffer.clear();
    Request request;
    const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
    request.method = first.value(0);
    request.path = first.value(1);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        if (colon > 0)
            request.headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
    }
    m_requests.append(request);
    Q_EMIT requestReceived(request.path);
    answer(socket, request);
}

void PackServer::answer(QTcpSocket* socket, const Request& request)
{
    if (request.path == manifestUrl().path().toUtf8()) {
        send(socket, m_manifestStatus, {"Content-Type: application/json"}, m_manifest, m_manifest.size(), true);
        return;
    }
    if (!m_files.contains(request.path)) {
        send(socket, 404, {}, "missing", 7, true);
        return;
    }
    const QByteArray file = m_files.value(request.path);
    const qint64 size = file.size();
    const QByteArray range = request.headers.value("range");
    qint64 from = -1;
    if (range.startsWith("bytes=") && range.endsWith('-'))
        from = range.mid(6, range.size() - 7).toLongLong();
    auto contentRange = [size](qint64 start) {
        return "Content-Range: bytes " + QByteArray::number(start) + '-' + QByteArray::number(size - 1) + '/'
               + QByteArray::number(size);
    };
    switch (m_mode) {
    case Mode::normal:
        if (from > 0 && from < size)
            send(socket, 206, {contentRange(from)}, file.mid(from), size - from, true);
        else
            send(socket, 200, {}, file, size, true);
        return;
    case Mode::ignoreRange:
        send(socket, 200, {}, file, size, true);
        return;
    case Mode::partialWithoutRange:
        send(socket, 206, {contentRange(0)}, file, size, true);
        return;
    case Mode::notFound:
        send(socket, 404, {}, "no such pack", 12, true);
        return;
    case Mode::serverError:
        send(socket, 500, {}, "server error", 12, true);
        return;
    case Mode::cutAt40:
        send(socket, 200, {}, file, size * 4 / 10, true);
        return;
    case Mode::extraBytes: {
        const QByteArray longer = file + QByteArray(4096, 'x');
        send(socket, 200, {}, longer, longer.size(), true);
        return;
    }
    case Mode::corruptByte: {
        QByteArray changed = file;
        changed[size / 2] = char(changed[size / 2] ^ 0x5a);
        send(socket, 200, {}, changed, size, true);
        return;
    }
    case Mode::stall:
        send(socket, 200, {}, file, size * 4 / 10, false);
        m_stalled.append(socket);
        return;
    case Mode::wrongContentRange:
        if (from > 0) {
            const qint64 other = from > 1 ? from / 2 : from + 1;
            send(socket, 206, {contentRange(other)}, file.mid(other), size - other, true);
        } else {
            send(socket, 200, {}, file, size, true);
        }
        return;
    case Mode::gzipEncoding:
        send(socket, 200, {"Content-Encoding: gzip"}, file, size, true);
        return;
    }
}

void PackServer::send(QTcpSocket* socket, int status, const QList<QByteArray>& headers, QByteArray body, qint64 stopAt,
                      bool closeAfter)
{
    QByteArray head = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reason(status) + "\r\n";
    head += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    head += "Connection: close\r\n";
    for (const QByteArray& h : headers)
        head += h + "\r\n";
    head += "\r\n";
    socket->write(head);
    m_sending.insert(socket, Sending{std::move(body), 0, stopAt, closeAfter});
    pump(socket);
}

void PackServer::pump(QTcpSocket* socket)
{
    auto it = m_sending.find(socket);
    if (it == m_sending.end() || it->waiting)
        return;
    // Writes only as the socket drains, so a large body never piles up in it.
    while (socket->bytesToWrite() < 4 * m_chunk && it->offset < it->stopAt) {
        const qint64 n = std::min<qint64>(m_chunk, it->stopAt - it->offset);
        socket->write(it->body.constData() + it->offset, n);
        it->offset += n;
        if (m_pace > 0 && it->offset < it->stopAt) {
            it->waiting = true;
            QPointer<QTcpSocket> guarded(socket);
            QTimer::singleShot(m_pace, this, [this, guarded] {
                if (!guarded)
                    return;
                auto next = m_sending.find(guarded.data());
                if (next == m_sending.end())
                    return;
                next->waiting = false;
                pump(guarded.data());
            });
            return;
        }
    }
    if (it->offset < it->stopAt)
        return;
    const bool close = it->closeAfter;
    m_sending.erase(it);
    if (close)
        socket->disconnectFromHost();
}

QByteArray packJson(const QString& key, const QString& version, int rows, int padding)
{
    QByteArray out = "{\"key\":\"" + key.toUtf8() + "\",\"version\":\"" + version.toUtf8() + "\",\"rows\":[";
    // Letters from a small generator: padding that gzip cannot squeeze away.
    quint32 seed = 2166136261u;
    auto padFor = [&seed, padding] {
        QByteArray pad(padding, Qt::Uninitialized);
        for (char& c : pad) {
            seed = seed * 1664525u + 1013904223u;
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
    deflateInit2(&stream, level, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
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
    pack.sha256 = QString::fromLatin1(QCryptographicHash::hash(pack.gzipped, QCryptographicHash::Sha256).toHex());
    return pack;
}

QByteArray manifestEntry(const QString& key, const QString& version, const PackFixture& pack, const QString& path,
                         const QString& lang, const QString& title)
{
    const QString shown = title.isEmpty() ? key + QStringLiteral(" title") : title;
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
