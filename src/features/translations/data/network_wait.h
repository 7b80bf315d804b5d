#pragma once

#include <qcorotask.h>

#include <chrono>

class QNetworkReply;

namespace velu {

// Waits until the reply has news: its headers, bytes to read, or its end.
// Gives false when `inactivity` passes without any (the caller aborts).
QCoro::Task<bool> waitForReplyActivity(QNetworkReply* reply, std::chrono::milliseconds inactivity);

// Reads a reply's body to its end and drops it (a refused answer).
QCoro::Task<void> discardReplyBody(QNetworkReply* reply, std::chrono::milliseconds inactivity);

// True once the reply's status line has been read (or it ended without one).
bool replyHeadersKnown(QNetworkReply* reply);

}  // namespace velu
