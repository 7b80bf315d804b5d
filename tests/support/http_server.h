#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPair>
#include <QPointer>
#include <QTcpServer>
#include <QUrl>

#include <functional>
#include <optional>

class QTcpSocket;

namespace velu::test {

// One request as the server received it.
struct HttpRequest {
    QByteArray method;
    QUrl url;  // path and query as sent
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray header(const QByteArray& name) const;
};

// A scripted answer.
struct HttpAnswer {
    int status = 200;
    QByteArray body;
    QByteArray contentType = "application/json";
    QList<QByteArray> headers;  // more header lines, such as "Content-Range: bytes 5-9/10"
    // The Content-Length sent: the body's size by default, none, or another number (a lie).
    enum class Length { body, none, declared } length = Length::body;
    qint64 declaredLength = 0;
    int delayMs = 0;          // before anything is sent
    int chunkSize = 0;        // >0: the body goes out in chunks of this size ...
    int chunkIntervalMs = 0;  // ... this far apart
    qint64 closeAfter = -1;   // >=0: the connection closes after this many body bytes
    qint64 stallAfter = -1;   // >=0: nothing after this many body bytes (the connection stays open)
    bool ranges = true;       // false: a plain 200 ignores "Range"
    // The body goes out this many times over, written as the connection drains
    // (or chunk by chunk), so a huge answer is never held whole by the server.
    qint64 repeat = 1;
};

// A real HTTP/1.1 server on 127.0.0.1 for one test, on the test's thread.
// Answers are looked up by the path with its query, then by the path alone,
// else 404. Every request is recorded; each connection carries one exchange.
// A plain 200 answer (whole body, sent at once) honours a one-range "Range"
// header with 206 or 416, as file hosts do; other answers carry their own
// status and headers.
class TestHttpServer : public QTcpServer {
    Q_OBJECT
public:
    using Handler = std::function<HttpAnswer(const HttpRequest&)>;

    explicit TestHttpServer(QObject* parent = nullptr);
    ~TestHttpServer() override;

    // The base address, e.g. "http://127.0.0.1:4711".
    QString base() const;
    QUrl url(const QString& pathAndQuery) const { return QUrl(base() + pathAndQuery); }

    void on(const QString& pathOrPathAndQuery, HttpAnswer answer);
    void on(const QString& pathOrPathAndQuery, Handler handler);

    const QList<HttpRequest>& requests() const { return m_requests; }
    int hits(const QString& path) const;
    void clearRequests() { m_requests.clear(); }
    // Body bytes written to connections so far (what a client that aborts early spared).
    qint64 bodyBytesSent() const { return m_bodyBytesSent; }
    // The connections a stallAfter answer holds open now, and closing them.
    int stalledCount() const;
    void dropStalled();

Q_SIGNALS:
    void requestReceived(const QString& path);

private:
    void serve(QTcpSocket* socket, const HttpRequest& request);

    QHash<QString, Handler> m_routes;
    QList<HttpRequest> m_requests;
    qint64 m_bodyBytesSent = 0;
    QList<QPointer<QTcpSocket>> m_stalled;
};

}  // namespace velu::test
