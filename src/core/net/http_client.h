#pragma once

#include "core/state/errors.h"
#include "core/state/state.h"

#include <QByteArray>
#include <QList>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>
#include <stdexcept>
#include <utility>

class QIODevice;
class QNetworkAccessManager;

namespace velu {

// A status other than 200: the message is "HTTP " and the status code.
class HttpError : public Error {
public:
    HttpError(int status, QUrl url);
    Shown shown() const override { return Shown::offline; }
    int status() const { return m_status; }
    const QUrl& url() const { return m_url; }

private:
    int m_status;
    QUrl m_url;
};

// No answer (or no more bytes) in time, or the connection failed.
class HttpTransferError : public Error {
public:
    HttpTransferError(const std::string& message, QUrl url) : Error(message), m_url(std::move(url)) {}
    Shown shown() const override { return Shown::offline; }
    const QUrl& url() const { return m_url; }

private:
    QUrl m_url;
};

class HttpTimeoutError : public HttpTransferError {
public:
    using HttpTransferError::HttpTransferError;
};

// The answer is longer than the caller's bound (by its declared length or as
// it arrived); the transfer was aborted there.
class HttpTooLargeError : public Error {
public:
    HttpTooLargeError(qint64 limit, QUrl url);
    qint64 limit() const { return m_limit; }
    const QUrl& url() const { return m_url; }

private:
    qint64 m_limit;
    QUrl m_url;
};

// The caller ended the transfer (StreamOptions::abort); not a network failure.
class TransferAbortedError : public Error {
public:
    using Error::Error;
};

class Waker;

using HttpHeaders = QList<std::pair<QByteArray, QByteArray>>;

// The status line and headers of an answer, as they arrived.
struct HttpResponseHead {
    int status = 0;
    qint64 declaredLength = -1;  // -1 without a Content-Length
    HttpHeaders headers;
    // The first header of that name (compared without case), or empty.
    QByteArray header(const QByteArray& name) const;
};

// The application's HTTP client: GETs with only the headers the caller names,
// on the UI thread's event loop. Owned by its provider (or by whoever made it).

class HttpClient {
public:
    HttpClient();
    ~HttpClient();
    Q_DISABLE_COPY(HttpClient)

    // The whole body of a GET with status 200; `timeout` bounds the whole
    // exchange and `limit` the body: a longer one fails with HttpTooLargeError
    // as soon as its declared length or the bytes received pass it.
    QCoro::Task<QByteArray> get(QUrl url, std::chrono::milliseconds timeout, qint64 limit);

    struct StreamOptions {
        // Fails when no byte arrives for this long (the whole transfer may take longer).
        std::chrono::milliseconds stallTimeout;
        // When it wakes, the transfer ends with TransferAbortedError, also
        // while the answer has not begun.
        const Waker* abort = nullptr;
        // Sent with the request (such as Range, or Accept-Encoding: identity,
        // which also keeps the body as it was sent).
        HttpHeaders headers = {};
        // The statuses whose body is taken; any other fails with HttpError.
        QList<int> accepted = {200};
        // The body's bound, as in get(); -1: none.
        qint64 limit = -1;
    };
    // Streams the body of a GET with an accepted status chunk by chunk into the
    // device that `openSink` gives once the head is known (it is not called for
    // another status); `onChunk(received, declaredLength)` follows each chunk
    // (declaredLength -1 without a Content-Length). An exception from either
    // ends the transfer and comes out of it. Fails when the body ends short of
    // a declared length, and with a StoreError when the sink refuses a write
    // (its cause says when a file's disk was full).
    QCoro::Task<void> download(QUrl url, std::function<QIODevice&(const HttpResponseHead&)> openSink,
                               std::function<void(qint64, qint64)> onChunk, StreamOptions options);

private:
    std::unique_ptr<QNetworkAccessManager> m_manager;
};

using HttpClientPtr = std::shared_ptr<HttpClient>;

// The client of the scope; tests may install their own.
inline const Provider<HttpClientPtr> httpClientProvider{"httpClientProvider",
                                                        [](Ref&) { return std::make_shared<HttpClient>(); }};

}  // namespace velu
