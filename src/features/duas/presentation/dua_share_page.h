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
// follows later changes of that dua. Its poster shows at once, laid out
// from the sizes of its pictures, which are read off the UI thread once for
// every design and aspect and appear as they come in.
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

    // What the user dua poster is built from, shared with the page's builder.
    struct UserDuaSource {
        UserDuaRow row;
        std::shared_ptr<PosterPictureCache> pictures;
    };

private:
    void showQuranic(const QuranicRange& range);
    void refreshUserDua();
    // Shows (or rebuilds) the dua's poster and starts reading its pictures.
    void showUserDua(const UserDuaRow& row);

    Scope& m_scope;
    QString m_key;
    CoalescedRefresh m_refresh;
    std::shared_ptr<UserDuaSource> m_source;  // what is on show
    std::optional<UserDuaRow> m_wanted;       // the row shown
};

}  // namespace velu
