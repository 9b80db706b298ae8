// The run time's test seams (runtime/test_seams.h), in its test build only.
#include "runtime/test_seams.h"

#include <cstdint>
#include <utility>

namespace rt::detail {

namespace {

struct Seams {
    std::optional<std::span<const WindowDescription>> windowData;
    testing::DeliveryObserver observer;
    std::int32_t textBudget = -1; // text heap requests still to be served; negative: no limit
};

// Made without a request of the heap, so that none shows in a test's count of them.
Seams& seams() {
    static Seams all;
    return all;
}

// Per thread: the toolkit allocates on threads of its own, and a test counts the main thread's.
struct AllocationTrace {
    std::uint64_t count = 0;  // requests since the trace began
    std::uint64_t failAt = 0; // the number of the one to refuse; 0: none
    std::size_t sizes[testing::kTracedRequests] = {};
};

thread_local AllocationTrace trace;

} // namespace

std::optional<std::span<const WindowDescription>> windowDataOverride() {
    return seams().windowData;
}

void observeDelivery(ComponentRef component, Event event, testing::Delivery delivery) {
    if (seams().observer) {
        seams().observer(component, event, delivery);
    }
}

bool allocationAllowed(std::size_t bytes) {
    AllocationTrace& t = trace;
    const std::uint64_t n = ++t.count;
    if (n <= testing::kTracedRequests) {
        t.sizes[n - 1] = bytes;
    }
    if (t.failAt != 0 && n == t.failAt) {
        t.failAt = 0;
        return false;
    }
    return true;
}

bool textRequestAllowed(std::size_t bytes) {
    std::int32_t& budget = seams().textBudget;
    if (budget == 0 || !allocationAllowed(bytes)) {
        return false;
    }
    if (budget > 0) {
        --budget;
    }
    return true;
}

void resetTestSeams() {
    seams().windowData.reset();
    seams().observer = nullptr;
    seams().textBudget = -1;
}

} // namespace rt::detail

namespace rt::testing {

void overrideWindowData(std::span<const WindowDescription> data) {
    detail::seams().windowData = data;
}

void setDeliveryObserver(DeliveryObserver observer) {
    detail::seams().observer = std::move(observer);
}

void setAllocationBudget(std::int32_t requests) {
    detail::seams().textBudget = requests;
}

void traceAllocations(std::uint64_t refuse) {
    detail::trace.count = 0;
    detail::trace.failAt = refuse;
}

std::uint64_t allocationCount() {
    return detail::trace.count;
}

std::size_t allocationSize(std::uint64_t number) {
    return number >= 1 && number <= kTracedRequests ? detail::trace.sizes[number - 1] : 0;
}

} // namespace rt::testing
