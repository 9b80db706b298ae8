// The host entry point's sequence, one for every back end and every host (the shipped mains, the
// benchmarks' observed programs, the tests that run the whole program).
#include "runtime/platform.h"

namespace rt {

std::int32_t run(Platform& backEnd) {
    attachPlatform(&backEnd);
    const std::int32_t code = guarded(programMain);
    endProgram(static_cast<std::uint32_t>(code));
    return code;
}

} // namespace rt
