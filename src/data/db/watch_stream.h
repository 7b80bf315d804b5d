#pragma once

#include "core/state/state.h"
#include "data/db/database.h"

namespace velu {

// Feeds a watched query into a stream provider for as long as the provider's
// build lives:
//   inline const StreamProvider<QList<BookmarkRow>> bookmarksProvider{"bookmarksProvider",
//       [](Ref& ref, StreamSink<QList<BookmarkRow>>& sink) {
//           const auto db = ref.watch(appDatabaseProvider);
//           streamWatch(ref, sink, db->select(db->bookmarks()));
//       }};
template <class T, class Query>
void streamWatch(Ref& ref, const StreamSink<T>& sink, const Query& query)
{
    auto watch = std::make_shared<QueryWatch>(
        query.watch([sink](const T& value) { sink.add(value); }, [sink](std::exception_ptr e) { sink.addError(e); }));
    ref.onDispose([watch] { watch->cancel(); });
}

// The same for a watched single optional row.
template <class T, class Query>
void streamWatchSingleOrNull(Ref& ref, const StreamSink<std::optional<T>>& sink, const Query& query)
{
    auto watch =
        std::make_shared<QueryWatch>(query.watchSingleOrNull([sink](const std::optional<T>& value) { sink.add(value); },
                                                             [sink](std::exception_ptr e) { sink.addError(e); }));
    ref.onDispose([watch] { watch->cancel(); });
}

// Keeps an already started watch for as long as the provider's build lives
// (repositories that shape their rows hand out the watch itself).
inline void keepWatch(Ref& ref, QueryWatch watch)
{
    auto kept = std::make_shared<QueryWatch>(std::move(watch));
    ref.onDispose([kept] { kept->cancel(); });
}

}  // namespace velu
