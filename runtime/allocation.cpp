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
#include "runtime/test_seams.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <new>

namespace rt::detail {

namespace {

// The size of the request last refused on this thread, or -1 when none is known.
thread_local std::int64_t refusedBytes = -1;

} // namespace

void noteRefusedRequest(std::size_t bytes) {
    refusedBytes = static_cast<std::int64_t>(std::min<std::size_t>(bytes, INT32_MAX));
}

void forgetRefusedRequest() {
    refusedBytes = -1;
}

} // namespace rt::detail

namespace rt {

void reportAllocationFailure() {
    // The size of the request that failed, when the allocator saw it; a std::bad_alloc that did
    // not come from operator new (a toolkit container that allocates with malloc and throws on
    // its own) carries no size, and the report then says -1 rather than make one up.
    const auto bytes = static_cast<std::int32_t>(detail::refusedBytes);
    detail::refusedBytes = -1;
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
