/*
 * Plays back scripted HTTP answers to a test's client. A connection gathers bytes until the
 * request head is whole; the request is then parsed, recorded, announced by signal and passed to
 * serve(). That finds a handler, applies a byte range where one is due, and has a closure write
 * the head and then the body: in one piece, topped up as the socket drains, or by timer. All of it
 * runs from the event loop of the server's thread, so a test must let that loop turn while it
 * waits.
 */
#include "support/http_server.h"

#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>
#include <memory>

namespace velu::test {

// The first match wins, whatever its case; an absent header and an empty one both give an empty
// value.
QByteArray HttpRequest::header(const QByteArray& name) const
{
    for (const auto& [key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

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
    case 416:
        return "Range Not Satisfiable";
    case 500:
        return "Internal Server Error";
    case 503:
        return "Service Unavailable";
    default:
        return "Status";
    }
}

// The bytes [first, last] a "Range: bytes=..." header asks of a body of `size`
// bytes (one range: "a-b", "a-" or "-n"); none when it asks for nothing there.
std::optional<QPair<qint64, qint64>> byteRange(const QByteArray& header, qint64 size)
{
    if (!header.startsWith("bytes=") || header.contains(','))
        return std::nullopt;
    const QByteArray bounds = header.mid(6).trimmed();
    const qsizetype dash = bounds.indexOf('-');
    if (dash < 0)
        return std::nullopt;
    bool okFirst = false;
    bool okLast = false;
    const QByteArray firstText = bounds.left(dash);
    const QByteArray lastText = bounds.mid(dash + 1);
    qint64 first = firstText.toLongLong(&okFirst);
    // okLast stays false when the end is left out, which is why the checks below also look at
    // lastText. For 10 bytes, "5-" gives 5 to 9 and "-3" gives 7 to 9.
    qint64 last = lastText.isEmpty() ? size - 1 : lastText.toLongLong(&okLast);
    if (firstText.isEmpty()) {  // the last n bytes
        if (!okLast)
            return std::nullopt;
        first = qMax<qint64>(0, size - last);
        last = size - 1;
    } else if (!okFirst || (!lastText.isEmpty() && !okLast)) {
        return std::nullopt;
    }
    // An end past the body is cut to it: "8-20" of 10 bytes becomes 8 to 9. A start past it, as in
    // "10-", leaves first above last and so gives none, as does any range of an empty body.
    last = qMin(last, size - 1);
    if (first < 0 || first > last)
        return std::nullopt;
    return qMakePair(first, last);
}

std::optional<HttpRequest> parseHead(const QByteArray& head)
{
    const QList<QByteArray> lines = head.split('\n');
    if (lines.isEmpty())
        return std::nullopt;
    // "GET /a?x=1 HTTP/1.1" yields the method and "/a?x=1"; trimming takes off the carriage return
    // that splitting at the newline leaves.
    const QList<QByteArray> first = lines.first().trimmed().split(' ');
    if (first.size() < 2)
        return std::nullopt;
    HttpRequest request;
    request.method = first[0];
    request.url = QUrl::fromEncoded(first[1]);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        const qsizetype colon = line.indexOf(':');
        if (colon > 0)
            request.headers.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
    }
    return request;
}
}  // namespace

TestHttpServer::TestHttpServer(QObject* parent) : QTcpServer(parent)
{
    connect(this, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* socket = nextPendingConnection()) {
            // One buffer for each connection, kept alive by the readyRead handler that holds it.
            auto buffer = std::make_shared<QByteArray>();
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
                // The head may arrive in several reads; answer once it is whole.
                if (buffer->contains("\r\n\r\n"))
                    return;
                buffer->append(socket->readAll());
                // The blank line stays in the buffer, and that is what stops later reads from
                // answering a second time. Bytes after it are not parsed.
                const qsizetype end = buffer->indexOf("\r\n\r\n");
                if (end < 0)
                    return;
                const auto request = parseHead(buffer->left(end));
                if (!request) {
                    socket->disconnectFromHost();
                    return;
                }
                // Recorded before the signal, so a slot on requestReceived already finds the
                // request in requests().
                m_requests.append(*request);
                Q_EMIT requestReceived(request->url.path());
                serve(socket, *request);
            });
        }
    });
    // Port 0 lets the system pick a free one, which base() then reads back.
    listen(QHostAddress::LocalHost, 0);
}

TestHttpServer::~TestHttpServer() = default;

QString TestHttpServer::base() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(serverPort());
}

void TestHttpServer::on(const QString& pathOrPathAndQuery, HttpAnswer answer)
{
    // The handler returns a copy for each request, so serve() can alter status and body without
    // touching the script.
    on(pathOrPathAndQuery, [answer](const HttpRequest&) { return answer; });
}

void TestHttpServer::on(const QString& pathOrPathAndQuery, Handler handler)
{
    m_routes.insert(pathOrPathAndQuery, std::move(handler));
}

int TestHttpServer::stalledCount() const
{
    // Entries outlive their sockets: one whose client has left is null or no longer connected, and
    // is not counted.
    return int(std::count_if(m_stalled.cbegin(), m_stalled.cend(), [](const QPointer<QTcpSocket>& socket) {
        return socket && socket->state() == QAbstractSocket::ConnectedState;
    }));
}

void TestHttpServer::dropStalled()
{
    for (const QPointer<QTcpSocket>& socket : std::as_const(m_stalled)) {
        if (socket)
            socket->abort();
    }
    m_stalled.clear();
}

int TestHttpServer::hits(const QString& path) const
{
    int n = 0;
    for (const HttpRequest& r : m_requests) {
        // The query is left out: "/a?x=1" and "/a?x=2" both count for "/a".
        if (r.url.path() == path)
            ++n;
    }
    return n;
}

void TestHttpServer::serve(QTcpSocket* socket, const HttpRequest& request)
{
    // Leaves path and query, such as "/a?x=1", so a route for one exact query is preferred to the
    // route for its path.
    const QString withQuery = request.url.toString(QUrl::RemoveScheme | QUrl::RemoveAuthority | QUrl::RemoveFragment);
    auto route = m_routes.constFind(withQuery);
    if (route == m_routes.cend())
        route = m_routes.constFind(request.url.path());
    HttpAnswer answer;
    if (route == m_routes.cend()) {
        answer.status = 404;
        answer.body = "no such path";
        answer.contentType = "text/plain";
    } else {
        answer = (*route)(request);
    }
    // A plain answer is served as file hosts serve audio: a byte range on request,
    // which players use to seek in what they have not buffered.
    QByteArray extraHead;
    // Any scripted cut, stall, chunking, repeat or odd length turns ranges off, so those answers
    // go out just as the test wrote them.
    const bool plain = answer.status == 200 && answer.ranges && answer.length == HttpAnswer::Length::body
                       && answer.chunkSize <= 0 && answer.closeAfter < 0 && answer.stallAfter < 0 && answer.repeat == 1;
    if (plain) {
        extraHead = "Accept-Ranges: bytes\r\n";
        if (const QByteArray asked = request.header("Range"); !asked.isEmpty()) {
            const qint64 size = answer.body.size();
            if (const auto range = byteRange(asked, size)) {
                answer.status = 206;
                extraHead += "Content-Range: bytes " + QByteArray::number(range->first) + '-'
                             + QByteArray::number(range->second) + '/' + QByteArray::number(size) + "\r\n";
                // Both ends are inclusive, hence the 1: bytes 5 to 9 of 10 are five bytes. The
                // body is cut before send() copies the answer, so Content-Length matches the part.
                answer.body = answer.body.mid(range->first, range->second - range->first + 1);
            } else {
                answer.status = 416;
                extraHead += "Content-Range: bytes */" + QByteArray::number(size) + "\r\n";
                answer.body.clear();
            }
        }
    }

    // The socket deletes itself after disconnecting, which may happen before a delayed send or
    // between chunks, so the closures hold it through a guard.
    QPointer<QTcpSocket> guard(socket);
    auto send = [this, guard, answer, extraHead] {
        if (!guard)
            return;
        const qint64 whole = answer.body.size() * answer.repeat;
        QByteArray head = "HTTP/1.1 " + QByteArray::number(answer.status) + ' ' + reason(answer.status) + "\r\n";
        head += "Content-Type: " + answer.contentType + "\r\n";
        head += extraHead;
        for (const QByteArray& line : answer.headers)
            head += line + "\r\n";
        if (answer.length == HttpAnswer::Length::body)
            head += "Content-Length: " + QByteArray::number(whole) + "\r\n";
        else if (answer.length == HttpAnswer::Length::declared)
            head += "Content-Length: " + QByteArray::number(answer.declaredLength) + "\r\n";
        head += "Connection: close\r\n\r\n";
        guard->write(head);
        // The body as a stream of `answer.body` repeated, cut at `closeAfter`
        // (or held at `stallAfter`).
        struct Stream {
            // `at` counts bytes taken over all repeats and `left` those still to go. With unit
            // "abcd" and 10 left, take(6) gives "abcdab" and the next take(6) gives "cdab". An
            // empty unit ends the loop before the remainder is computed.
            QByteArray unit;
            qint64 left;
            qint64 at = 0;
            QByteArray take(qint64 n)
            {
                QByteArray out;
                while (n > 0 && left > 0 && !unit.isEmpty()) {
                    const qint64 offset = at % unit.size();
                    const qint64 piece = std::min({n, left, qint64(unit.size()) - offset});
                    out += unit.mid(offset, piece);
                    at += piece;
                    left -= piece;
                    n -= piece;
                }
                return out;
            }
        };
        const bool stalls = answer.stallAfter >= 0;
        // The head has already announced the full size, so a cut here makes the client see a body
        // that ends early. A stall takes precedence over a close, and neither can exceed the
        // whole.
        qint64 length = whole;
        if (stalls)
            length = std::min(answer.stallAfter, whole);
        else if (answer.closeAfter >= 0)
            length = std::min(answer.closeAfter, whole);
        auto stream = std::make_shared<Stream>(Stream{answer.body, length});
        if (stalls)
            m_stalled.append(guard);
        auto write = [this, guard, stream, stalls](qint64 n) {
            const QByteArray piece = stream->take(n);
            m_bodyBytesSent += piece.size();
            guard->write(piece);
            // disconnectFromHost() lets waiting bytes go out before it closes. A stalling answer
            // skips it and stays open until the client leaves or dropStalled() is called.
            if (stream->left == 0 && !stalls)
                guard->disconnectFromHost();
        };
        // With nothing to write, the closing step in `write` would not be reached, so it is done
        // here.
        if (length == 0) {
            if (!stalls)
                guard->disconnectFromHost();
            return;
        }
        if (answer.chunkSize <= 0) {
            if (answer.repeat == 1) {
                // take() stops at the stream's own length, so asking for the whole still respects
                // closeAfter and stallAfter.
                write(whole);
                return;
            }
            // Topped up as it drains: a bounded amount waits in the socket.
            constexpr qint64 kPending = 256 * 1024;
            // Tops up only while less than kPending waits, so the socket holds less than twice
            // that. The state check ends the loop once the last piece has begun the disconnect.
            auto pump = [guard, stream, write] {
                while (guard && guard->state() == QAbstractSocket::ConnectedState && stream->left > 0
                       && guard->bytesToWrite() < kPending)
                    write(kPending);
            };
            QObject::connect(guard.data(), &QTcpSocket::bytesWritten, guard.data(), pump);
            pump();
            return;
        }
        // A child of the socket, so it goes when the connection does. The first chunk leaves one
        // interval after the head, not with it.
        auto* timer = new QTimer(guard.data());
        timer->setInterval(answer.chunkIntervalMs);
        QObject::connect(timer, &QTimer::timeout, guard.data(), [guard, stream, timer, write, size = answer.chunkSize] {
            if (!guard || guard->state() != QAbstractSocket::ConnectedState)
                return;
            write(size);
            // A stalling answer keeps its socket, so the timer has to be stopped here and not by
            // the socket's end.
            if (stream->left == 0)
                timer->stop();
        });
        timer->start();
    };
    // The socket is the timer's context, so a client that leaves during the delay cancels the
    // answer.
    if (answer.delayMs > 0)
        QTimer::singleShot(answer.delayMs, socket, send);
    else
        send();
}

}  // namespace velu::test
