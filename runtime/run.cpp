// The host entry point's sequence, one for every back end and every host (the shipped mains, the
// benchmarks' observed programs, the tests that run the whole program), whole or in two halves.
#include "runtime/platform.h"

namespace rt {

namespace {

std::int32_t end(std::int32_t code) {
    endProgram(static_cast<std::uint32_t>(code));
    return code;
}

} // namespace

std::int32_t run(Platform& backEnd, ProgramEntry entry) {
    attachPlatform(&backEnd);
    return end(guarded(entry));
}

void start(Platform& backEnd, Routine open) {
    attachPlatform(&backEnd);
    guarded(open);
}

std::int32_t finish() {
    guarded(runMessageLoop);
    return end(0);
}

} // namespace rt
