// The seams through which the tests reach into the run time: window data in place of the
// program's, an observer of every event at the gate, and a count of this thread's allocation
// requests that can refuse one of them, or a number of the text heap's.
//
// They exist in the run time's test build only (velmora_runtime_testing, which defines
// VELMORA_TEST_SEAMS), linked into the tests alone. In the shipped program each seam below is an
// inline function that does nothing, and the calls to it compile to nothing: no field in the
// core's state, no check on the way of an event, no count or table in operator new.
#pragma once

#include "runtime/platform.h"
#include "runtime/testing.h"
#include "runtime/window_description.h"

#include <cstddef>
#include <optional>
#include <span>

namespace rt::detail {

#if VELMORA_TEST_SEAMS

// The window data a test has put in place of the program's, if any.
std::optional<std::span<const WindowDescription>> windowDataOverride();
// Tells the test's observer that an event reached the gate, and what became of it.
void observeDelivery(ComponentRef component, Event event, testing::Delivery delivery);
// Counts one allocation request of this thread (the text heap's and operator new's alike) and
// says whether the test lets it through.
bool allocationAllowed(std::size_t bytes);
// The same for a request of the text heap, which a test may also hold to a number of requests.
bool textRequestAllowed(std::size_t bytes);
// Forgets the override, the observer and the heap's limit (testing::resetRuntime).
void resetTestSeams();

#else

inline std::optional<std::span<const WindowDescription>> windowDataOverride() {
    return std::nullopt;
}
inline void observeDelivery(ComponentRef, Event, testing::Delivery) {}
inline bool allocationAllowed(std::size_t) {
    return true;
}
inline bool textRequestAllowed(std::size_t) {
    return true;
}
inline void resetTestSeams() {}

#endif

} // namespace rt::detail
