#pragma once

#include "core/net/http_client.h"
#include "core/state/waker.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <qcorotask.h>

#include <chrono>
#include <functional>

namespace velu {

// One resumable, verified download of a pack file into "<folder>/<name>.part".
// The body goes to the partial file chunk by chunk; the file is read back once,
// when it has the expected length. Built for each download; UI thread only.
// Shares the HTTP client with its remote, so either may go first.
class PackDownloader {
public:
    static constexpr std::chrono::milliseconds kInactivity{30'000};

    PackDownloader(QString folder, HttpClientPtr http, std::chrono::milliseconds inactivity = kInactivity);

    // Gives the file's bytes once their length and lower-case hexadecimal
    // SHA-256 match. `onBytes` gets the partial file's length after every chunk.
    // Fails with PackDownloadException: `network` keeps the partial file (the
    // next attempt resumes), `checksum` deletes it, `http` leaves it as it was;
    // with StoreError when the partial file cannot be written (its cause says
    // when the disk is full), keeping what was written.
    QCoro::Task<QByteArray> download(QUrl url, qint64 expected, QString name, std::function<void(qint64)> onBytes,
                                     QString digest);

    // Ends the running transfer; its download fails as a network failure.
    void abort();

private:
    QCoro::Task<void> transfer(QUrl url, qint64 expected, QString partPath, qint64 have,
                               std::function<void(qint64)> onBytes, bool mayRestart);

    QString m_folder;
    HttpClientPtr m_http;
    std::chrono::milliseconds m_inactivity;
    Waker m_abort;
    bool m_aborted = false;
};

}  // namespace velu
