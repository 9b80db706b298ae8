// Hooks for tests and test-only builds. Nothing in the program or in a shipped back end calls
// these. Those marked "test build" exist only in the run time's test build
// (velmora_runtime_testing, see runtime/test_seams.h): a shipped program that called one would
// not link.
#pragma once

#include "runtime/platform.h"
#include "runtime/window_description.h"

#include <cstdint>
#include <functional>
#include <span>

namespace rt::testing {

// Forgets every window, exit routine, flag, hook and the heap's budget, as at process start. The
// heap's live texts are kept (a test checks them itself) and the attached platform stays attached.
void resetRuntime();

// Test build: makes initRuntime read these descriptions in place of the program's own, until
// the next resetRuntime.
void overrideWindowData(std::span<const WindowDescription> data);

// Test build: the heap serves this many more requests and refuses the rest; a negative count
// lifts the limit.
void setAllocationBudget(std::int32_t requests);
// Test build: counts this thread's allocation requests from now on, text heap and operator new
// alike, and refuses the one numbered refuse (from 1; 0 refuses none). A refusal goes the way a
// real one does: the text heap reports it, operator new throws std::bad_alloc.
void traceAllocations(std::uint64_t refuse = 0);
// Requests counted since traceAllocations, and the size of the one numbered so (the first
// kTracedRequests are kept; 0 for any other).
inline constexpr std::uint64_t kTracedRequests = 1024;
std::uint64_t allocationCount();
std::size_t allocationSize(std::uint64_t number);
// Texts handed out and not yet freed.
std::size_t liveTextCount();

bool loopRunning();
std::size_t exitRoutineCount();

// Test build: sees every event as it reaches the gate, and whether a handler ran for it.
enum class Delivery : std::uint8_t { delivered, dropped, unbound };
using DeliveryObserver = std::function<void(ComponentRef, Event, Delivery)>;
void setDeliveryObserver(DeliveryObserver observer);

// The report text for these arguments, as the error box would show it.
std::string formatReport(ConstText message, std::int32_t errorCode, std::uint32_t windowId,
                         std::uint32_t componentId);

} // namespace rt::testing
