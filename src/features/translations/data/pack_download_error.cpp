/*
 * Builds the exception's text once, in the constructor. For network and "cancelled" it reads
 * "PackDownloadException(PackDownloadError.network, cancelled)". The base class is initialised
 * first, so the message is copied into that text before it is moved into its member.
 */
#include "features/translations/data/pack_download_error.h"

namespace velu {

QString packDownloadErrorName(PackDownloadError error)
{
    switch (error) {
    case PackDownloadError::network:
        return QStringLiteral("network");
    case PackDownloadError::http:
        return QStringLiteral("http");
    case PackDownloadError::checksum:
        return QStringLiteral("checksum");
    }
    // Reached only by a value outside the enumerators.
    return QStringLiteral("network");
}

PackDownloadException::PackDownloadException(PackDownloadError error, QString message)
    : Error((QStringLiteral("PackDownloadException(PackDownloadError.") + packDownloadErrorName(error)
             + QStringLiteral(", ") + message + u')')
                .toStdString())
    , m_error(error)
    , m_message(std::move(message))
{
}

}  // namespace velu
