#include "core/net/http_client.h"

#include "core/platform/write_failure.h"
#include "core/state/waker.h"

#include <QFileDevice>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QTimer>

#include <qcorosignal.h>

#include <vector>

namespace velu {

HttpError::HttpError(int status, QUrl url)
    : Error("HTTP " + std::to_string(status)), m_status(status), m_url(std::move(url))
{
}

HttpTooLargeError::HttpTooLargeError(qint64 limit, QUrl url)
    : Error("the answer is longer than " + std::to_string(limit) + " bytes"), m_limit(limit), m_url(std::move(url))
{
}

QByteArray HttpResponseHead::header(const QByteArray& name) const
{
    for (const auto& [key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

HttpClient::HttpClient() : m_manager(std::make_unique<QNetworkAccessManager>())
{
    // Redirects are not followed: the answer of the address asked for is the answer.
    m_manager->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
}

HttpClient::~HttpClient() = default;

namespace {
int statusOf(QNetworkReply* reply)
{
    return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
}

// Owns a reply for one exchange and aborts it if the coroutine ends early.
struct ReplyHolder {
    QPointer<QNetworkReply> reply;
    ~ReplyHolder()
    {
        if (reply) {
            reply->disconnect();
            reply->abort();
            reply->deleteLater();
        }
    }
};
// The connections of one exchange, ended with it: their handlers capture the
// coroutine's frame, and a signal after its end (a shared abort waker, or the
// reply before its deferred delete) must not reach it.
class ExchangeConnections {
public:
    ExchangeConnections() = default;
    ~ExchangeConnections()
    {
        for (const QMetaObject::Connection& c : m_connections)
            QObject::disconnect(c);
    }
    Q_DISABLE_COPY(ExchangeConnections)
    void add(QMetaObject::Connection connection) { m_connections.push_back(std::move(connection)); }

private:
    std::vector<QMetaObject::Connection> m_connections;
};
}  // namespace

QCoro::Task<QByteArray> HttpClient::get(QUrl url, std::chrono::milliseconds timeout, qint64 limit)
{
    QNetworkRequest request(url);
    ReplyHolder holder{m_manager->get(request)};
    QNetworkReply* reply = holder.reply;
    enum class Failure { none, timedOut, tooLarge } failure = Failure::none;
    QByteArray body;
    QTimer deadline;
    deadline.setSingleShot(true);
    ExchangeConnections connections;
    // Each handler touches the frame only before it aborts: abort() finishes the
    // reply at once, which resumes (and may end) this coroutine.
    auto fail = [&](Failure why) {
        failure = why;
        reply->abort();
    };
    connections.add(QObject::connect(&deadline, &QTimer::timeout, reply, [&] { fail(Failure::timedOut); }));
    connections.add(QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [&] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (failure == Failure::none && length.isValid() && length.toLongLong() > limit)
            fail(Failure::tooLarge);
    }));
    // One byte past the bound is enough to know the body is too long.
    auto take = [&] {
        if (failure != Failure::none)
            return;
        body += reply->read(limit + 1 - body.size());
        if (body.size() > limit)
            fail(Failure::tooLarge);
    };
    connections.add(QObject::connect(reply, &QIODevice::readyRead, reply, take));
    deadline.start(timeout);
    if (!reply->isFinished())
        co_await qCoro(reply, &QNetworkReply::finished);
    deadline.stop();
    take();
    if (failure == Failure::timedOut)
        throw HttpTimeoutError("no answer within " + std::to_string(timeout.count()) + " ms", url);
    const int status = statusOf(reply);
    if (status != 0 && status != 200)
        throw HttpError(status, url);
    if (failure == Failure::tooLarge)
        throw HttpTooLargeError(limit, url);
    if (status == 0)
        throw HttpTransferError(reply->errorString().toStdString(), url);
    co_return body;
}

QCoro::Task<void> HttpClient::download(QUrl url, std::function<QIODevice&(const HttpResponseHead&)> openSink,
                                       std::function<void(qint64, qint64)> onChunk, StreamOptions options)
{
    QNetworkRequest request(url);
    for (const auto& [name, value] : options.headers)
        request.setRawHeader(name, value);
    ReplyHolder holder{m_manager->get(request)};
    QNetworkReply* reply = holder.reply;
    // Bytes wait in the client only until the next chunk is written out.
    reply->setReadBufferSize(256 * 1024);
    enum class Failure { none, status, stalled, sink, aborted, tooLarge } failure = Failure::none;
    int status = 0;
    qint64 received = 0;
    qint64 declared = -1;
    QIODevice* sink = nullptr;
    std::exception_ptr sinkError;
    const qint64 limit = options.limit;

    QTimer stall;
    stall.setSingleShot(true);
    ExchangeConnections connections;
    auto fail = [&](Failure why) {
        failure = why;
        reply->abort();
    };
    connections.add(QObject::connect(&stall, &QTimer::timeout, reply, [&] { fail(Failure::stalled); }));
    if (options.abort) {
        connections.add(QObject::connect(options.abort, &Waker::woken, reply, [&] {
            if (failure == Failure::none)
                fail(Failure::aborted);
        }));
    }
    // Opens the sink once the head is known; false when the transfer ends here.
    auto open = [&] {
        status = statusOf(reply);
        if (!options.accepted.contains(status)) {
            fail(Failure::status);
            return false;
        }
        HttpResponseHead head;
        head.status = status;
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        declared = length.isValid() ? length.toLongLong() : -1;
        head.declaredLength = declared;
        for (const auto& pair : reply->rawHeaderPairs())
            head.headers.append(pair);
        if (limit >= 0 && declared > limit) {
            fail(Failure::tooLarge);
            return false;
        }
        try {
            sink = &openSink(head);
        } catch (...) {
            sinkError = std::current_exception();
            fail(Failure::sink);
            return false;
        }
        return true;
    };
    auto take = [&] {
        if (failure != Failure::none)
            return;
        if (!sink && !open())
            return;
        // One byte past the bound is enough to know the body is too long.
        const QByteArray chunk = limit >= 0 ? reply->read(limit + 1 - received) : reply->readAll();
        if (chunk.isEmpty())
            return;
        if (limit >= 0 && received + chunk.size() > limit) {
            fail(Failure::tooLarge);
            return;
        }
        // A file may take part of a chunk (the disk filling up): the rest is
        // offered again, and the write that takes nothing tells why.
        for (qint64 written = 0; written < chunk.size();) {
            const qint64 taken = sink->write(chunk.constData() + written, chunk.size() - written);
            if (taken <= 0) {
                // The disk's failure, not the network's: told by its cause, read now.
                const auto* file = qobject_cast<const QFileDevice*>(sink);
                sinkError = std::make_exception_ptr(
                    StoreError("the received bytes could not be written: " + sink->errorString().toStdString(),
                               file ? writeFailureCause(*file) : StoreError::Cause::other));
                fail(Failure::sink);
                return;
            }
            written += taken;
        }
        received += chunk.size();
        stall.start(options.stallTimeout);
        try {
            if (onChunk)
                onChunk(received, declared);
        } catch (...) {
            sinkError = std::current_exception();
            fail(Failure::sink);
        }
    };
    connections.add(QObject::connect(reply, &QNetworkReply::readyRead, reply, take));
    stall.start(options.stallTimeout);
    if (!reply->isFinished())
        co_await qCoro(reply, &QNetworkReply::finished);
    stall.stop();
    if (failure == Failure::none && reply->error() == QNetworkReply::NoError)
        take();  // whatever arrived with the end, or an empty body's head
    switch (failure) {
    case Failure::status:
        throw HttpError(status, url);
    case Failure::stalled:
        throw HttpTimeoutError("no bytes for " + std::to_string(options.stallTimeout.count()) + " ms", url);
    case Failure::aborted:
        throw TransferAbortedError("the transfer of " + url.toString().toStdString() + " was ended");
    case Failure::tooLarge:
        throw HttpTooLargeError(limit, url);
    case Failure::sink:
        std::rethrow_exception(sinkError);
    case Failure::none:
        break;
    }
    if (reply->error() != QNetworkReply::NoError) {
        const int late = statusOf(reply);
        if (late != 0 && !options.accepted.contains(late))
            throw HttpError(late, url);
        throw HttpTransferError(reply->errorString().toStdString(), url);
    }
    // A body cut short by a closed connection ends without an error here.
    if (declared >= 0 && received != declared)
        throw HttpTransferError(
            "the body ended after " + std::to_string(received) + " of " + std::to_string(declared) + " bytes", url);
}

}  // namespace velu
