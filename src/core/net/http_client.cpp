#include "core/net/http_client.h"

#include "core/state/waker.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QTimer>

#include <qcorosignal.h>

namespace velu {

HttpError::HttpError(int status, QUrl url)
    : std::runtime_error("HTTP " + std::to_string(status)), m_status(status), m_url(std::move(url))
{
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
}  // namespace

QCoro::Task<QByteArray> HttpClient::get(QUrl url, std::chrono::milliseconds timeout)
{
    QNetworkRequest request(url);
    ReplyHolder holder{m_manager->get(request)};
    QNetworkReply* reply = holder.reply;
    bool timedOut = false;
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, reply, [reply, &timedOut] {
        timedOut = true;
        reply->abort();
    });
    deadline.start(timeout);
    if (!reply->isFinished())
        co_await qCoro(reply, &QNetworkReply::finished);
    deadline.stop();
    if (timedOut)
        throw HttpTimeoutError("no answer within " + std::to_string(timeout.count()) + " ms", url);
    const int status = statusOf(reply);
    if (status == 0)
        throw HttpTransferError(reply->errorString().toStdString(), url);
    if (status != 200)
        throw HttpError(status, url);
    co_return reply->readAll();
}

QCoro::Task<void> HttpClient::download(QUrl url, std::function<QIODevice&()> openSink,
                                       std::function<void(qint64, qint64)> onChunk, StreamOptions options)
{
    QNetworkRequest request(url);
    ReplyHolder holder{m_manager->get(request)};
    QNetworkReply* reply = holder.reply;
    enum class Failure { none, status, stalled, sink, aborted } failure = Failure::none;
    int status = 0;
    qint64 received = 0;
    qint64 declared = -1;
    QIODevice* sink = nullptr;
    std::exception_ptr sinkError;

    QTimer stall;
    stall.setSingleShot(true);
    QObject::connect(&stall, &QTimer::timeout, reply, [&] {
        failure = Failure::stalled;
        reply->abort();
    });
    if (options.abort) {
        QObject::connect(options.abort, &Waker::woken, reply, [&] {
            if (failure == Failure::none) {
                failure = Failure::aborted;
                reply->abort();
            }
        });
    }
    auto take = [&] {
        if (failure != Failure::none)
            return;
        if (!sink) {
            status = statusOf(reply);
            if (status != 200) {
                failure = Failure::status;
                reply->abort();
                return;
            }
            const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
            declared = length.isValid() ? length.toLongLong() : -1;
            try {
                sink = &openSink();
            } catch (...) {
                sinkError = std::current_exception();
                failure = Failure::sink;
                reply->abort();
                return;
            }
        }
        const QByteArray chunk = reply->readAll();
        if (chunk.isEmpty())
            return;
        if (sink->write(chunk) != chunk.size()) {
            failure = Failure::sink;
            reply->abort();
            return;
        }
        received += chunk.size();
        stall.start(options.stallTimeout);
        try {
            if (onChunk)
                onChunk(received, declared);
        } catch (...) {
            sinkError = std::current_exception();
            failure = Failure::sink;
            reply->abort();
        }
    };
    QObject::connect(reply, &QNetworkReply::readyRead, reply, take);
    stall.start(options.stallTimeout);
    if (!reply->isFinished())
        co_await qCoro(reply, &QNetworkReply::finished);
    stall.stop();
    if (failure == Failure::none && reply->error() == QNetworkReply::NoError)
        take();  // whatever arrived with the end, or an empty body's status
    switch (failure) {
    case Failure::status:
        throw HttpError(status, url);
    case Failure::stalled:
        throw HttpTimeoutError("no bytes for " + std::to_string(options.stallTimeout.count()) + " ms", url);
    case Failure::aborted:
        throw TransferAbortedError("the transfer of " + url.toString().toStdString() + " was ended");
    case Failure::sink:
        if (sinkError)
            std::rethrow_exception(sinkError);
        throw HttpTransferError("the received bytes could not be written: " + sink->errorString().toStdString(),
                                url);
    case Failure::none:
        break;
    }
    if (reply->error() != QNetworkReply::NoError) {
        const int late = statusOf(reply);
        if (late != 0 && late != 200)
            throw HttpError(late, url);
        throw HttpTransferError(reply->errorString().toStdString(), url);
    }
    if (!sink) {
        status = statusOf(reply);
        if (status != 200)
            throw HttpError(status, url);
        sink = &openSink();
    }
    // A body cut short by a closed connection ends without an error here.
    if (declared >= 0 && received != declared)
        throw HttpTransferError("the body ended after " + std::to_string(received) + " of " +
                                    std::to_string(declared) + " bytes",
                                url);
}

}  // namespace velu
