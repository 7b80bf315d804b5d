#pragma once

#include "support/http_server.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QUrl>

namespace velu::test {

// The translation packs' server: a manifest and pack files at their paths on a
// TestHttpServer, pack files answered in the ways a real server or network
// can misbehave. Lives on the test's thread.
class PackServer {
public:
    // How pack files (not the manifest) are answered.
    enum class Mode {
        normal,               // 200, or 206 with a Content-Range to a Range request
        ignoreRange,          // always 200 with the whole file
        partialWithoutRange,  // 206 with the whole file, even without Range
        notFound,             // 404
        serverError,          // 500
        cutAt40,              // announces the whole length, sends 40 %, closes
        extraBytes,           // sends (and announces) more bytes than the file has
        corruptByte,          // one byte of the file changed
        stall,                // sends 40 %, then nothing (the connection stays open)
        wrongContentRange,    // 206 to a Range request, from another offset than asked
        gzipEncoding,         // "Content-Encoding: gzip" on the (already gzip) file
    };

    PackServer();

    QUrl base() const { return QUrl(m_http.base()); }
    QUrl manifestUrl() const;  // base + "/packs/translations/manifest.json"

    void setManifest(QByteArray body, int status = 200);
    // Serves `body` at `path` (absolute, such as "/packs/translations/en.gz").
    void setFile(const QByteArray& path, QByteArray body);
    void setMode(Mode mode) { m_mode = mode; }
    // Bytes per write while sending a body.
    void setChunkSize(int bytes) { m_chunk = bytes; }
    // Waits this long after each chunk (0: at the next turn of the event
    // loop), so the client sees the body arrive in several reads.
    void setPace(int milliseconds) { m_pace = milliseconds; }

    const QList<HttpRequest>& requests() const { return m_http.requests(); }
    QList<HttpRequest> requestsFor(const QByteArray& path) const;
    void clearRequests() { m_http.clearRequests(); }
    // Closes the connections left open by the stall mode.
    void dropStalled() { m_http.dropStalled(); }
    // How many connections the stall mode holds open now.
    int stalledCount() const { return m_http.stalledCount(); }

private:
    HttpAnswer answerFile(const QByteArray& file, const HttpRequest& request) const;
    HttpAnswer paced(HttpAnswer answer) const;

    TestHttpServer m_http;
    QByteArray m_manifest;
    int m_manifestStatus = 200;
    Mode m_mode = Mode::normal;
    int m_chunk = 64 * 1024;
    int m_pace = 0;
};

// Fixtures for packs made in the test: 6,236 short generated rows.
struct PackFixture {
    QByteArray json;     // the pack file's JSON text
    QByteArray gzipped;  // the pack file as served
    QString sha256;      // lower-case hexadecimal digest of `gzipped`
};
// Row n's text: "<key> verse n" (row 1 to 3 carry special words for search
// tests, row 2 has footnotes). `rows` other than 6236 makes a broken pack.
QByteArray packJson(const QString& key, const QString& version, int rows = 6236, int padding = 0);
// `data` as a gzip stream (RFC 1952), at zlib's compression `level` (9 is the smallest).
QByteArray gzipBytes(const QByteArray& data, int level = 9);
PackFixture makePack(const QString& key, const QString& version, int padding = 0);
// One manifest entry (a JSON object) for a pack served at `path`.
QByteArray manifestEntry(const QString& key, const QString& version, const PackFixture& pack, const QString& path,
                         const QString& lang = QStringLiteral("en"), const QString& title = {});
QByteArray manifestJson(const QList<QByteArray>& entries);

}  // namespace velu::test
