#pragma once

#include "core/net/http_client.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QUrl>

#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

class QTcpServer;
class QTcpSocket;

namespace velu {

class Waker;

// Serves the source the player streams from 127.0.0.1 and keeps every byte it
// fetched for as long as that source is the player's: the platform's own
// stream asks the host again at each seek, so a repeat, a seek back or a
// reload after a fault would fetch the same audio again. Here each byte is
// fetched once: a range already held (or on its way) is answered from memory,
// any other starts one request from where it is asked. Bytes come through the
// application's HTTP client.
class StreamRelay : public QObject {
    Q_OBJECT
public:
    explicit StreamRelay(HttpClientPtr client, QObject* parent = nullptr);
    ~StreamRelay() override;

    // The local address that serves `remote`; a different remote lets the
    // bytes of the one before go. The remote itself when no local port could
    // be had.
    QUrl relay(const QUrl& remote);
    // Lets the bytes go and ends every exchange.
    void clear();

    // How long the host may send nothing before its answer counts as failed.
    static constexpr std::chrono::seconds kStallTimeout{20};

private:
    struct Span;
    struct Client;
    void onConnection();
    void onRequest(Client& client);
    // Writes what the client's next bytes are, waits for them, or asks the host.
    void pump(Client& client);
    void pumpAll();
    std::shared_ptr<Span> spanFor(qint64 offset);
    std::shared_ptr<Span> fetch(qint64 offset);
    QCoro::Task<void> download(std::shared_ptr<Span> span, QUrl remote, std::uint64_t generation);
    void finish(Client& client, const QByteArray& statusLine);
    void drop(QTcpSocket* socket);

    HttpClientPtr m_client;
    QTcpServer* m_server = nullptr;
    QUrl m_remote;
    QByteArray m_path;  // of the local address
    std::uint64_t m_generation = 0;
    qint64 m_total = -1;  // the source's length once an answer said it
    QByteArray m_contentType;
    std::vector<std::shared_ptr<Span>> m_spans;
    std::vector<std::unique_ptr<Client>> m_clients;
};

}  // namespace velu
