#pragma once

namespace velu::test {

// Runs the event loop until everything already queued (posted events,
// zero-timers and what they queue in turn, `turns` deep) has run, bounded by
// `timeoutMs`. For checking that something did not happen after a change,
// without a fixed wait. False when the bound ran out.
bool drainEventLoop(int turns = 3, int timeoutMs = 5000);

}  // namespace velu::test
