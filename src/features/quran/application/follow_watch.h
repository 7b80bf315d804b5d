#pragma once

#include "core/state/state.h"
#include "data/db/database.h"

#include <memory>

namespace velu {

// Feeds a repository's watched query into a stream provider for as long as
// the provider's build lives. `start(onData, onError)` starts the watch and
// gives its handle.
template <class T, class Start>
void followWatch(Ref& ref, const StreamSink<T>& sink, Start start)
{
    auto watch = std::make_shared<QueryWatch>(
        start([sink](const T& value) { sink.add(value); }, [sink](std::exception_ptr e) { sink.addError(e); }));
    ref.onDispose([watch] { watch->cancel(); });
}

}  // namespace velu
