/*
 * Builds the site's page, mail and service addresses from a host that the environment can
 * override, and passes links to the desktop after checking their scheme. The variables are read on
 * each call, so nothing is cached.
 */
#include "core/platform/link_opener.h"

#include <QDesktopServices>

namespace velu {

QString siteHost()
{
    // Must be a bare host name, as it goes into setHost and after the @ of the mail address.
    const QString env = qEnvironmentVariable("VELU_SITE_HOST");
    return env.isEmpty() ? QStringLiteral("zelvaro.app") : env;
}

namespace {
QUrl pageUrl(const QString& path)
{
    QUrl url;
    url.setScheme(QStringLiteral("https"));
    url.setHost(siteHost());
    // The path needs its leading slash: QUrl is invalid when a host is followed by a relative
    // path.
    url.setPath(path);
    return url;
}
}  // namespace

QUrl websiteUrl()
{
    return pageUrl(QStringLiteral("/"));
}

QUrl termsUrl()
{
    return pageUrl(QStringLiteral("/terms/"));
}

QUrl privacyPolicyUrl()
{
    return pageUrl(QStringLiteral("/privacy/"));
}

QUrl supportUrl()
{
    return pageUrl(QStringLiteral("/support/"));
}

QUrl supportEmail()
{
    return QUrl(QStringLiteral("mailto:support@") + siteHost());
}

QUrl serviceUrl(const QString& path)
{
    const QString base = qEnvironmentVariable("VELU_SERVICE_BASE");
    if (base.isEmpty())
        return pageUrl(path);
    QUrl url(base);
    // Replaces any path the base had: a base ending in /v1 loses that part.
    url.setPath(path);
    return url;
}

bool BrowserLinks::isOpenable(const QUrl& uri)
{
    const QString scheme = uri.scheme().toLower();
    return uri.isValid()
           && (scheme == QLatin1String("https") || scheme == QLatin1String("http")
               || scheme == QLatin1String("mailto"));
}

bool BrowserLinks::open(const QUrl& uri)
{
    return isOpenable(uri) && QDesktopServices::openUrl(uri);
}

}  // namespace velu
