/*
 * Turns the signals of a network reply into something a coroutine can await, with a limit on
 * silence instead of on total time. Draining a body loops over that wait, and every piece of news
 * starts a fresh timer. The reply is used through a raw pointer and must outlive the wait.
 */
#include "features/translations/data/network_wait.h"

#include <QFuture>
#include <QNetworkReply>
#include <QPromise>
#include <QTimer>

#include <qcorofuture.h>

#include <memory>

namespace velu {

bool replyHeadersKnown(QNetworkReply* reply)
{
    return reply->isFinished() || reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
}

QCoro::Task<bool> waitForReplyActivity(QNetworkReply* reply, std::chrono::milliseconds inactivity)
{
    // Returns at once while unread bytes remain, so a loop has to consume them before it waits
    // again or it would spin.
    if (reply->bytesAvailable() > 0 || reply->isFinished())
        co_return true;
    auto promise = std::make_shared<QPromise<bool>>();
    promise->start();
    auto settle = [promise](bool news) {
        // The first signal decides. Several can fire before the coroutine resumes, such as
        // metaDataChanged followed by readyRead, and the later ones must not settle the promise
        // again.
        if (promise->future().isFinished())
            return;
        promise->addResult(news);
        promise->finish();
    };
    // The connections end with `context`, so a late signal never reaches a finished promise's owner.
    auto context = std::make_unique<QObject>();
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(reply, &QIODevice::readyRead, context.get(), [settle] { settle(true); });
    QObject::connect(reply, &QNetworkReply::metaDataChanged, context.get(), [settle] { settle(true); });
    QObject::connect(reply, &QNetworkReply::finished, context.get(), [settle] { settle(true); });
    QObject::connect(&timer, &QTimer::timeout, context.get(), [settle] { settle(false); });
    timer.start(inactivity);
    QFuture<bool> future = promise->future();
    const bool news = co_await future;
    co_return news;
}

QCoro::Task<void> discardReplyBody(QNetworkReply* reply, std::chrono::milliseconds inactivity)
{
    while (true) {
        // Bytes are drained before the end is checked, since a finished reply can still hold
        // unread data.
        if (reply->bytesAvailable() > 0) {
            reply->skip(reply->bytesAvailable());
            continue;
        }
        if (reply->isFinished())
            co_return;
        const bool news = co_await waitForReplyActivity(reply, inactivity);
        if (!news) {
            // Silence ends the drain without an exception, so the caller cannot tell it from a
            // complete body.
            reply->abort();
            co_return;
        }
    }
}

}  // namespace velu
