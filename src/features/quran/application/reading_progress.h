/*
 * Connects the bookmark and last-read tables to the state layer: the repositories sit on the
 * watched app database, stream providers forward their table watches, and the set of bookmarked
 * verses is derived from the bookmark list. A table change travels up through followWatch to
 * whoever watches the providers. Since each provider watches the one below it, a replaced database
 * rebuilds the chain.
 */
#pragma once

#include "core/state/state.h"
#include "features/quran/application/follow_watch.h"
#include "features/quran/data/bookmarks_repository.h"

#include <QSet>

#include <optional>

namespace velu {

// Both repositories write the system clock's time in UTC.
inline const Provider<std::shared_ptr<BookmarksRepository>> bookmarksRepositoryProvider{
    "bookmarksRepositoryProvider", [](Ref& ref) {
        // The clock is passed as a function, so each row gets the time of its own write and not
        // the time this provider was built.
        return std::make_shared<BookmarksRepository>(ref.watch(appDatabaseProvider),
                                                     [] { return QDateTime::currentDateTimeUtc(); });
    }};

inline const Provider<std::shared_ptr<ReadingProgressRepository>> readingProgressRepositoryProvider{
    "readingProgressRepositoryProvider", [](Ref& ref) {
        return std::make_shared<ReadingProgressRepository>(ref.watch(appDatabaseProvider),
                                                           [] { return QDateTime::currentDateTimeUtc(); });
    }};

// Every bookmark, newest first, again after every change of the table.
inline const StreamProvider<QList<Bookmark>> bookmarksProvider{
    "bookmarksProvider", [](Ref& ref, StreamSink<QList<Bookmark>>& sink) {
        const auto repository = ref.watch(bookmarksRepositoryProvider);
        // The lambda captures the shared pointer by value, so the repository stays alive for as
        // long as the lambda is kept.
        followWatch<QList<Bookmark>>(ref, sink, [repository](auto onData, auto onError) {
            return repository->watchAll(std::move(onData), std::move(onError));
        });
    }};

// The bookmarked verses; empty while the list loads or after it failed.
inline const Provider<QSet<AyahRef>> bookmarkedRefsProvider{"bookmarkedRefsProvider", [](Ref& ref) {
                                                                QSet<AyahRef> refs;
                                                                const AsyncValue<QList<Bookmark>>& list =
                                                                    ref.watch(bookmarksProvider);
                                                                // The list is read only in the data state; otherwise
                                                                // the set stays empty and a watcher needs no loading
                                                                // or error case of its own.
                                                                if (list.isData()) {
                                                                    for (const Bookmark& b : list.value())
                                                                        refs.insert(b.ref);
                                                                }
                                                                return refs;
                                                            }};

// The last read verse, or none before the reader first saved one.
inline const StreamProvider<std::optional<AyahRef>> readingProgressProvider{
    "readingProgressProvider", [](Ref& ref, StreamSink<std::optional<AyahRef>>& sink) {
        const auto repository = ref.watch(readingProgressRepositoryProvider);
        // Having no saved verse is itself data: the stream then delivers an empty optional, which
        // a watcher can tell apart from still loading.
        followWatch<std::optional<AyahRef>>(ref, sink, [repository](auto onData, auto onError) {
            return repository->watch(std::move(onData), std::move(onError));
        });
    }};

}  // namespace velu
