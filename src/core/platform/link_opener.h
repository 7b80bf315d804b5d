#pragma once

#include "core/state/state.h"

#include <QUrl>

#include <memory>

namespace velu {

// The maker's pages and support address. The host is a setting of the build
// (VELU_SITE_HOST at run time overrides it for tests and staging).
QString siteHost();
QUrl websiteUrl();
QUrl termsUrl();
QUrl privacyPolicyUrl();
QUrl supportUrl();
QUrl supportEmail();
// An address on the maker's web service (translation packs): https on the site
// host, or under VELU_SERVICE_BASE when set (tests and staging point it at a
// server of their own, such as "http://127.0.0.1:8080").
QUrl serviceUrl(const QString& path);

// Hands a web or mail link to the system's own handler, outside the application.
class LinkOpener {
public:
    virtual ~LinkOpener() = default;
    // Starts the handler; false when none took the link (a machine without a
    // browser or mail program), so the caller can say so.
    virtual bool open(const QUrl& uri) = 0;
};

// Only http, https and mailto links are handed on: other schemes could start
// arbitrary programs.
class BrowserLinks : public LinkOpener {
public:
    bool open(const QUrl& uri) override;
    static bool isOpenable(const QUrl& uri);
};

inline const Provider<std::shared_ptr<LinkOpener>> linkOpenerProvider{
    "linkOpenerProvider", [](Ref&) -> std::shared_ptr<LinkOpener> { return std::make_shared<BrowserLinks>(); }};

}  // namespace velu
