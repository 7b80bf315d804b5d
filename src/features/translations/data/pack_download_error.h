/*
 * Gives a failed pack transfer a kind that callers can branch on and a message, joined into one
 * text. That text lives in the base class, and toString() reads it back through what().
 */
#pragma once

#include "core/state/errors.h"

#include <QString>

#include <stdexcept>

namespace velu {

enum class PackDownloadError { network, http, checksum };

QString packDownloadErrorName(PackDownloadError error);

// A failed pack download. Its text form is
// "PackDownloadException(PackDownloadError.<name>, <message>)".
class PackDownloadException : public Error {
public:
    PackDownloadException(PackDownloadError error, QString message);
    PackDownloadError error() const { return m_error; }
    const QString& message() const { return m_message; }
    QString toString() const { return QString::fromUtf8(what()); }

private:
    PackDownloadError m_error;
    QString m_message;
};

}  // namespace velu
