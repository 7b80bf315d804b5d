#pragma once

// The state container: providers, notifiers, asynchronous values, families and
// the scope that holds them. See docs/architecture.md, "State".
#include "core/state/async_value.h"
#include "core/state/await_value.h"
#include "core/state/errors.h"
#include "core/state/providers.h"
#include "core/state/scope.h"
