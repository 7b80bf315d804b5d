/*
 * Answers a local player's HTTP requests out of memory, and asks the remote host only for bytes
 * not yet held. Each accepted socket gets a Client; once its request head is read, pump() writes
 * from the Span that covers its next byte, or starts a download there and returns. Arriving data
 * calls pumpAll(), and a draining socket calls pump(), so a waiting exchange moves on from where
 * it stopped. Spans, length and content type belong to the current remote: clear() drops them and
 * raises m_generation, after which a download begun earlier no longer touches the relay's state.
 */
#include "core/audio/stream_relay.h"

#include "core/state/providers.h"
#include "core/state/waker.h"

#include <QBuffer>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUuid>

#include <algorithm>
#include <utility>

namespace velu {

namespace {
Q_LOGGING_CATEGORY(lcRelay, "velu.audio.relay", QtInfoMsg)

// What a connection may hold unsent before the relay waits for it to drain.
constexpr qint64 kSendWindow = 256 * 1024;
constexpr qsizetype kMaxRequestHead = 16 * 1024;

// "bytes 100-199/1000" → 1000; -1 when not said.
qint64 totalOfContentRange(const QByteArray& value)
{
    const qsizetype slash = value.lastIndexOf('/');
    if (slash < 0)
        return -1;
    bool ok = false;
    const qint64 total = value.mid(slash + 1).trimmed().toLongLong(&ok);
    return ok ? total : -1;
}

}  // namespace

// Bytes of the source from `start`, as one answer of the host brings them.
struct StreamRelay::Span {
    // First the offset asked for; it falls back to 0 when the host answers with the whole source.
    qint64 start = 0;
    QByteArray bytes;
    bool headKnown = false;
    bool done = false;    // the answer ended, well or not
    bool failed = false;  // it ended before the bytes it was asked for
    int status = 0;       // the host's status when it refused
    // The download gets this by address, so the span must outlive it; the coroutine's own
    // shared_ptr sees to that. An abort leaves `failed` false.
    Waker abort;
    // Exclusive: a start of 100 with 50 bytes gives 150, the first byte not held.
    qint64 end() const { return start + bytes.size(); }
};

// One exchange with the player: the bytes it asked for, from `next` to `last`.
struct StreamRelay::Client {
    QPointer<QTcpSocket> socket;
    QByteArray head;
    bool asked = false;
    bool answered = false;
    bool ranged = false;
    qint64 first = 0;
    qint64 next = 0;
    qint64 last = -1;  // as asked; -1: to the end
    // Inclusive, unlike Span::end(), so the answer is complete once `next` has passed it.
    qint64 end = -1;   // the last byte answered, once the length is known
    // Keeps a failed span readable after it has left m_spans, so that pump() can still see its
    // status.
    std::shared_ptr<Span> waitingOn;
};

StreamRelay::StreamRelay(HttpClientPtr client, QObject* parent)
    : QObject(parent), m_client(std::move(client)), m_server(new QTcpServer(this))
{
    // Port 0 lets the system choose a free one; relay() reads it back for the address.
    if (!m_server->listen(QHostAddress::LocalHost, 0))
        qCWarning(lcRelay) << "no local port for the stream relay:" << m_server->errorString();
    connect(m_server, &QTcpServer::newConnection, this, &StreamRelay::onConnection);
}

StreamRelay::~StreamRelay()
{
    // Done while the members still exist: downloads are told to stop, and the sockets lose their
    // handlers before the server deletes them as its children.
    clear();
}

QUrl StreamRelay::relay(const QUrl& remote)
{
    if (!m_server->isListening())
        return remote;
    // clear() also empties m_remote and m_path, so it has to run before they are set.
    if (remote != m_remote) {
        clear();
        m_remote = remote;
        // A path of its own: what asks for the source before still gets nothing of this one.
        m_path = '/' + QUuid::createUuid().toByteArray(QUuid::Id128) + '/' + QUrl::toPercentEncoding(remote.fileName());
    }
    QUrl local;
    local.setScheme(QStringLiteral("http"));
    local.setHost(QStringLiteral("127.0.0.1"));
    local.setPort(m_server->serverPort());
    // The path is already percent-encoded: "a b.mp3" stands in it as "a%20b.mp3". The default mode
    // would encode the percent sign again, and the request would no longer match m_path.
    local.setPath(QString::fromLatin1(m_path), QUrl::TolerantMode);
    return local;
}

void StreamRelay::clear()
{
    // Raised before any span is woken, so a download that resumes from the wake already finds
    // itself outdated.
    ++m_generation;
    for (const auto& span : m_spans) {
        if (!span->done)
            span->abort.wake();
    }
    m_spans.clear();
    // Taken out first: an aborted socket reports its end at once.
    const std::vector<std::unique_ptr<Client>> clients = std::exchange(m_clients, {});
    for (const auto& client : clients) {
        if (client->socket) {
            // Cut before the abort, because the handlers hold a plain pointer to a Client that
            // goes when this function returns.
            client->socket->disconnect(this);
            client->socket->abort();
            client->socket->deleteLater();
        }
    }
    m_remote.clear();
    m_path.clear();
    m_total = -1;
    m_contentType.clear();
}

void StreamRelay::onConnection()
{
    while (QTcpSocket* socket = m_server->nextPendingConnection()) {
        auto client = std::make_unique<Client>();
        client->socket = socket;
        // The Client keeps its address when m_clients grows, and drop() and clear() disconnect the
        // socket before they let the Client go, so the handlers may hold this pointer.
        Client* raw = client.get();
        m_clients.push_back(std::move(client));
        connect(socket, &QTcpSocket::readyRead, this, [this, raw] { onRequest(*raw); });
        connect(socket, &QTcpSocket::bytesWritten, this, [this, raw] { pump(*raw); });
        // Later: a socket may end from inside a write of the pump.
        connect(
            socket, &QTcpSocket::disconnected, this,
            [this, guard = QPointer<QTcpSocket>(socket)] {
                // clear() may have had the socket deleted before this queued call runs.
                if (guard)
                    drop(guard);
            },
            Qt::QueuedConnection);
    }
}

void StreamRelay::drop(QTcpSocket* socket)
{
    socket->disconnect(this);
    socket->deleteLater();
    std::erase_if(m_clients, [socket](const auto& client) { return client->socket == socket || !client->socket; });
}

void StreamRelay::onRequest(Client& client)
{
    // One request per connection: whatever comes after the first head is ignored, and each answer
    // closes the connection.
    if (client.asked || !client.socket)
        return;
    // A head may come in several pieces, so they are gathered until the blank line is there.
    client.head += client.socket->readAll();
    const qsizetype endOfHead = client.head.indexOf("\r\n\r\n");
    if (endOfHead < 0) {
        if (client.head.size() > kMaxRequestHead)
            finish(client, "431 Request Header Fields Too Large");
        return;
    }
    client.asked = true;
    const QList<QByteArray> lines = client.head.left(endOfHead).split('\n');
    const QList<QByteArray> request = lines.value(0).trimmed().split(' ');
    // Without a source m_path is empty, and a bare "GET" with no path would match it but for the
    // check.
    if (request.value(0) != "GET" || m_path.isEmpty() || request.value(1) != m_path) {
        finish(client, "404 Not Found");
        return;
    }
    // "bytes=500-" sets `first` to 500 and leaves `last` at -1. A suffix such as "bytes=-500" or a
    // list of ranges does not match, and the request is answered as one for the whole source.
    static const QRegularExpression range(QStringLiteral("^bytes=(\\d+)-(\\d*)$"));
    for (const QByteArray& line : lines.mid(1)) {
        const qsizetype colon = line.indexOf(':');
        if (colon < 0 || line.left(colon).trimmed().toLower() != "range")
            continue;
        const auto match = range.match(QString::fromLatin1(line.mid(colon + 1).trimmed()));
        if (!match.hasMatch())
            continue;
        client.ranged = true;
        client.first = match.captured(1).toLongLong();
        if (!match.captured(2).isEmpty())
            client.last = match.captured(2).toLongLong();
    }
    client.next = client.first;
    pump(client);
}

std::shared_ptr<StreamRelay::Span> StreamRelay::spanFor(qint64 offset)
{
    // Held already, or next to arrive in an answer under way.
    for (const auto& span : m_spans) {
        // With bytes 0 to 999 held, offset 1000 still belongs to this span while its download
        // runs, so the client waits for it. Once the span is done the same offset finds nothing
        // here and leads to a new fetch.
        if (span->start <= offset && (offset < span->end() || (offset == span->end() && !span->done)))
            return span;
    }
    return nullptr;
}

std::shared_ptr<StreamRelay::Span> StreamRelay::fetch(qint64 offset)
{
    auto span = std::make_shared<Span>();
    span->start = offset;
    // Listed before the download starts, so another client that wants the same offset joins this
    // span and does not start a second request.
    m_spans.push_back(span);
    qCDebug(lcRelay) << "asking the host from byte" << offset;
    spawn(download(span, m_remote, m_generation), QStringLiteral("StreamRelay.download"));
    return span;
}

// May outlive the relay, so it holds the span, the remote and the HTTP client itself, and checks
// `self` and the generation before it touches any member.
QCoro::Task<void> StreamRelay::download(std::shared_ptr<Span> span, QUrl remote, std::uint64_t generation)
{
    QPointer<StreamRelay> self = this;
    QBuffer sink(&span->bytes);
    HttpClient::StreamOptions options{.stallTimeout = kStallTimeout, .abort = &span->abort};
    // Offsets count bytes of the source as it is; a compressed answer would shift them.
    options.headers = {{"Accept-Encoding", "identity"}};
    if (span->start > 0)
        options.headers.append({"Range", "bytes=" + QByteArray::number(span->start) + '-'});
    // 200 has to be accepted besides 206, since a host may ignore the range.
    options.accepted = {200, 206};
    const HttpClientPtr client = m_client;
    try {
        co_await client->download(
            remote,
            [&](const HttpResponseHead& head) -> QIODevice& {
                if (self && generation == self->m_generation) {
                    // A host that ignores the range sends the whole source.
                    if (head.status == 200)
                        span->start = 0;
                    // In a partial answer the declared length covers only the part: from byte 400
                    // of 1000 it is 600, and only Content-Range tells the 1000.
                    const qint64 total =
                        head.status == 206 ? totalOfContentRange(head.header("Content-Range")) : head.declaredLength;
                    if (total >= 0)
                        self->m_total = total;
                    if (self->m_contentType.isEmpty())
                        self->m_contentType = head.header("Content-Type");
                }
                // Set after `start` and the length are settled, since pump() relies on both once
                // it sees this.
                span->headKnown = true;
                sink.open(QIODevice::WriteOnly);
                return sink;
            },
            [&](qint64, qint64) {
                if (!self || generation != self->m_generation)
                    return;
                // Where another answer already holds the bytes this one stops.
                for (const auto& other : self->m_spans) {
                    // With spans at 0 and 5000, the first is cut back to 5000 bytes as soon as it
                    // reaches or passes that offset, and its request is ended. Clients go on from
                    // the second span.
                    if (other != span && other->start > span->start && span->end() >= other->start) {
                        span->bytes.truncate(other->start - span->start);
                        span->abort.wake();
                        break;
                    }
                }
                self->pumpAll();
            },
            options);
    } catch (const TransferAbortedError&) {
    } catch (const HttpError& e) {
        // pump() passes a 4xx on to the player and turns any other status into a 502.
        span->status = e.status();
        span->failed = true;
        qCWarning(lcRelay) << "the host refused the source:" << e.what();
    } catch (const std::exception& e) {
        span->failed = true;
        qCWarning(lcRelay) << "the source's bytes stopped coming:" << e.what();
    }
    // Set before the clients are pumped, so that spanFor() no longer offers this span for the byte
    // after its end.
    span->done = true;
    if (self && generation == self->m_generation) {
        // An empty span left in the list would stop an earlier download that reaches its start.
        // One that holds some bytes stays, as those can still be served.
        if (span->failed && span->bytes.isEmpty())
            std::erase(self->m_spans, span);
        self->pumpAll();
    }
}

void StreamRelay::pumpAll()
{
    // A pump may end a client and change the list.
    std::vector<Client*> clients;
    for (const auto& client : m_clients)
        clients.push_back(client.get());
    for (Client* client : clients) {
        // The pointer may be stale by now, so it is only compared with the list until it is found
        // there.
        if (std::any_of(m_clients.begin(), m_clients.end(), [client](const auto& c) { return c.get() == client; }))
            pump(*client);
    }
}

// Goes as far as it can and returns; all progress is in the Client, so it can be called at any
// time. The state check also keeps it off an exchange that finish() has closed.
void StreamRelay::pump(Client& client)
{
    if (!client.asked || !client.socket || client.socket->state() != QAbstractSocket::ConnectedState)
        return;
    // The window is checked before a write, not after: with 200 KiB unsent, up to 256 KiB more may
    // be added. bytesWritten calls back here when there is room again.
    while (client.socket->bytesToWrite() < kSendWindow) {
        if (client.answered && client.next > client.end) {
            // Closes only after the socket has sent what is still buffered.
            client.socket->disconnectFromHost();
            return;
        }
        // With the length known from an earlier answer, this needs no request to the host.
        if (!client.answered && m_total >= 0 && client.first >= m_total) {
            finish(client, "416 Range Not Satisfiable");
            return;
        }
        std::shared_ptr<Span> span = spanFor(client.next);
        if (!span) {
            // What the last answer could not bring fails this exchange; the player asks again.
            if (client.waitingOn && client.waitingOn->failed) {
                const int status = client.waitingOn->status;
                // The head has gone out, so no status can be sent any more; cutting the body short
                // of its Content-Length shows the player the failure.
                if (client.answered)
                    client.socket->abort();
                else if (status >= 400 && status < 500)
                    finish(client, QByteArray::number(status) + " Refused by the host");
                else
                    finish(client, "502 Bad Gateway");
                return;
            }
            span = fetch(client.next);
        }
        client.waitingOn = span;
        // The head to the player needs the length, and until the host's head is in, the span's
        // start may still change.
        if (!span->headKnown || m_total < 0)
            return;
        if (!client.answered) {
            if (client.first >= m_total) {
                finish(client, "416 Range Not Satisfiable");
                return;
            }
            client.answered = true;
            // Of a source of 1000 bytes, "bytes=900-1999" ends at 999, which gives a
            // Content-Length of 100 and "bytes 900-999/1000".
            client.end = client.last >= 0 ? std::min(client.last, m_total - 1) : m_total - 1;
            QByteArray head = client.ranged ? "HTTP/1.1 206 Partial Content\r\n" : "HTTP/1.1 200 OK\r\n";
            head += "Content-Length: " + QByteArray::number(client.end - client.first + 1) + "\r\n";
            if (client.ranged)
                head += "Content-Range: bytes " + QByteArray::number(client.first) + '-'
                        + QByteArray::number(client.end) + '/' + QByteArray::number(m_total) + "\r\n";
            if (!m_contentType.isEmpty())
                head += "Content-Type: " + m_contentType + "\r\n";
            head += "Accept-Ranges: bytes\r\nConnection: close\r\n\r\n";
            client.socket->write(head);
            continue;
        }
        // With 600 bytes held from 0, `end` 499 and `next` 400, this is min(600, 500) - 400 = 100.
        // It is 0 when the client has caught up with the download.
        const qint64 available = std::min(span->end(), client.end + 1) - client.next;
        if (available <= 0)
            return;  // the next bytes are on their way
        const qint64 size = std::min(available, kSendWindow);
        client.socket->write(span->bytes.constData() + (client.next - span->start), size);
        client.next += size;
    }
}

// Answers with a status and no body. The client stays listed until the socket's disconnected
// signal brings drop().
void StreamRelay::finish(Client& client, const QByteArray& statusLine)
{
    if (!client.socket)
        return;
    client.answered = true;
    client.socket->write("HTTP/1.1 " + statusLine + "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    client.socket->disconnectFromHost();
}

}  // namespace velu
