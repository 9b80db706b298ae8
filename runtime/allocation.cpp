// The process's C++ allocator, and the report of an allocation it could not serve.
//
// Every operator new of the process comes here: the run time's own copies of captions and
// contents, its tables, the back end's conversions, and whatever the toolkit allocates with new.
// It serves requests from malloc exactly as the library's own operator new does; what it adds is
// a note of the size of a request it had to refuse, so that the std::bad_alloc that follows can
// be reported as "分配 N 字节内存失败!" with the N that was asked for. The note is per thread:
// the toolkit may allocate on threads of its own, and only the main thread's refusals reach the
// report.
//
// operator delete is replaced along with it so that every block goes back the way it came
// (malloc and free), whichever library frees it.
#include "runtime/core_state.h"
#include "runtime/testing.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <new>

namespace rt::detail {

namespace {

struct AllocationTrace {
    // The size of the request last refused on this thread, or -1 when none is known.
    std::int64_t refusedBytes = -1;
    // Test hooks: requests counted since the trace began, the number of the one to refuse
    // (0: none), and the sizes of the first few.
    std::uint64_t count = 0;
    std::uint64_t failAt = 0;
    std::size_t sizes[testing::kTracedRequests] = {};
};

thread_local AllocationTrace trace;

} // namespace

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

void noteRefusedRequest(std::size_t bytes) {
    trace.refusedBytes = static_cast<std::int64_t>(std::min<std::size_t>(bytes, INT32_MAX));
}

void forgetRefusedRequest() {
    trace.refusedBytes = -1;
}

} // namespace rt::detail

namespace rt {

void reportAllocationFailure() {
    using detail::trace;
    // The size of the request that failed, when the allocator saw it; a std::bad_alloc that did
    // not come from operator new (a toolkit container that allocates with malloc and throws on
    // its own) carries no size, and the report then says -1 rather than make one up.
    const auto bytes = static_cast<std::int32_t>(trace.refusedBytes);
    trace.refusedBytes = -1;
    detail::refuseRequest(bytes);
}

} // namespace rt

namespace {

void* allocate(std::size_t bytes) {
    const std::size_t asked = bytes != 0 ? bytes : 1;
    for (;;) {
        void* block = rt::detail::allocationAllowed(bytes) ? std::malloc(asked) : nullptr;
        if (block != nullptr) {
            return block;
        }
        // As the library's own operator new does: the new-handler may free something and try
        // again; without one, the request is refused.
        const std::new_handler handler = std::get_new_handler();
        if (handler == nullptr) {
            rt::detail::noteRefusedRequest(bytes);
            throw std::bad_alloc();
        }
        handler();
    }
}

} // namespace

void* operator new(std::size_t bytes) {
    return allocate(bytes);
}
void* operator new[](std::size_t bytes) {
    return allocate(bytes);
}
void* operator new(std::size_t bytes, const std::nothrow_t&) noexcept {
    try {
        return allocate(bytes);
    } catch (const std::bad_alloc&) {
        rt::detail::forgetRefusedRequest(); // the caller is told with null
        return nullptr;
    }
}
void* operator new[](std::size_t bytes, const std::nothrow_t&) noexcept {
    try {
        return allocate(bytes);
    } catch (const std::bad_alloc&) {
        rt::detail::forgetRefusedRequest(); // the caller is told with null
        return nullptr;
    }
}
void operator delete(void* block) noexcept {
    std::free(block);
}
void operator delete[](void* block) noexcept {
    std::free(block);
}
void operator delete(void* block, std::size_t) noexcept {
    std::free(block);
}
void operator delete[](void* block, std::size_t) noexcept {
    std::free(block);
}
void operator delete(void* block, const std::nothrow_t&) noexcept {
    std::free(block);
}
void operator delete[](void* block, const std::nothrow_t&) noexcept {
    std::free(block);
}

namespace rt::testing {

void traceAllocations(std::uint64_t refuse) {
    rt::detail::trace.count = 0;
    rt::detail::trace.failAt = refuse;
}
std::uint64_t allocationCount() {
    return rt::detail::trace.count;
}
std::size_t allocationSize(std::uint64_t number) {
    return number >= 1 && number <= kTracedRequests ? rt::detail::trace.sizes[number - 1] : 0;
}

} // namespace rt::testing
