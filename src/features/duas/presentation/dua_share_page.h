#pragma once

#include "core/router/route_args.h"
#include "core/state/state.h"
#include "core/ui/coalesced_refresh.h"
#include "data/db/tables/dua_tables.h"
#include "features/duas/domain/quranic_duas.h"
#include "features/posters/presentation/ayah_share_page.h"

#include <memory>
#include <optional>

namespace velu {

class PosterPictureCache;

// "/duas/share/:key": a dua as a poster, shared as "zelvaro-dua.png". The key
// is "u" and a user dua's id, or the key of a built-in dua or adhkar passage.
// A user dua's translation choice is offered when it has a translation, a
// Quranic one's while a translation pack is active. A key that names no dua
// shows NotFoundPage; a user key waits, empty, for the user duas to load and
// follows later changes of that dua.
class DuaSharePage : public PosterRoutePage {
    Q_OBJECT
public:
    static constexpr const char* kFileName = "zelvaro-dua.png";

    DuaSharePage(Scope& scope, QString key, QWidget* parent = nullptr);
    ~DuaSharePage() override;

    static QWidget* fromRoute(Scope& scope, const RouteArgs& args, QWidget* parent);

    // The id a user key names ("u12" → 12), or none.
    static std::optional<qint64> userDuaIdOf(const QString& key);
    // The built-in range a key names, or none.
    static std::optional<QuranicRange> quranicRangeOf(const QString& key);

    const QString& key() const { return m_key; }

private:
    void showQuranic(const QuranicRange& range);
    void refreshUserDua();

    Scope& m_scope;
    QString m_key;
    CoalescedRefresh m_refresh;
    // The row the user dua poster is built from and its pictures, shared with the builder.
    std::shared_ptr<UserDuaRow> m_row;
    std::shared_ptr<PosterPictureCache> m_pictures;
};

}  // namespace velu
