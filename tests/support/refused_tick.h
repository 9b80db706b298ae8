// Memory running out in the middle of a tick, as the simulated and the Qt suites both bring it
// about: the program times, and one allocation of its third tick (numbered from the tick's first
// request) is refused, each of the tick's allocations in its own run. Whichever it is, the run
// ends in the report "分配 N 字节内存失败!" with the size that was asked for, the exit routine does
// not run, and no event reaches a handler while the box is up.
#pragma once

#include "runtime/testing.h"
#include "runtime/window_description.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace refused_tick {

inline constexpr int kTick = 3;

// Sees the events at the core's gate for one run: as the refused tick is delivered it starts
// counting this thread's allocations, refusing number `refuse` (0: none); once the box is up
// (boxUp, set by the runner) it counts the events that still reach a handler.
struct Watch {
    std::uint64_t refuse = 0;
    bool boxUp = false;
    int ticks = 0;
    int deliveredWhileBoxUp = 0;
    bool clickDropped = false;

    void operator()(Event event, rt::testing::Delivery delivery) {
        if (boxUp) {
            deliveredWhileBoxUp += delivery == rt::testing::Delivery::delivered ? 1 : 0;
            clickDropped |= event == Event::click && delivery == rt::testing::Delivery::dropped;
        } else if (event == Event::tick && ++ticks == kTick) {
            rt::testing::traceAllocations(refuse); // the very next request is the tick's first
        }
    }
};

// A tick's allocations as counted in a run that refused none: seven texts from the heap at the
// least (three fields of two requests, the readout), and no more than the trace keeps the size of.
inline ::testing::AssertionResult plausibleTickCount(std::uint64_t perTick) {
    if (perTick >= 7 && perTick <= rt::testing::kTracedRequests) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "a tick made " << perTick << " allocations";
}

} // namespace refused_tick
