#pragma once

#include "core/prefs/stored_value.h"
#include "features/tawaf/domain/tawaf_session.h"

namespace velu {

struct TawafRoundsSpec {
    using Value = TawafSession;
    using Stored = qint64;
    static QString key() { return QStringLiteral("tawaf_rounds"); }
    static TawafSession decode(const std::optional<qint64>& stored)
    {
        const qint64 rounds = std::clamp<qint64>(stored.value_or(0), 0, TawafSession::kRounds);
        return TawafSession{int(rounds)};
    }
    static std::optional<qint64> encode(const TawafSession& session) { return session.normalized().rounds; }
    static constexpr WriteOrder order = WriteOrder::publishAndKeep;
};

// The rounds under "tawaf_rounds", kept across restarts. Each change is shown
// first and then written; a failed write reaches the caller (PreferenceWriteError)
// with the count shown kept, and store() or the next change writes it again.
class TawafController : public StoredValue<TawafRoundsSpec> {
public:
    QCoro::Task<void> next();
    QCoro::Task<void> undo();
    QCoro::Task<void> reset();
    // Writes the count shown again: the retry of a failed write.
    QCoro::Task<void> store();
};

// Lives while the application runs; the home page's tawaf tile reads it too.
inline const NotifierProvider<TawafController> tawafProvider{"tawafProvider"};

}  // namespace velu
