// What the text routines and one tick cost. Run: bash bench/text_and_tick.sh
#include "app/program_main.h"
#include "runtime/sim/sim_platform.h"
#include "runtime/testing.h"
#include "timing/control.h"
#include "timing/counter.h"
#include "timing/texts.h"
#include "ui/main_window.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>

namespace {

// textLength (the C library's strlen) against two scans of the program's own: a word at a time
// (single bytes up to a word boundary, then four bytes at a time, a word that may hold a NUL
// checked byte by byte) and one byte at a time. The word scan reads the whole word that holds the
// NUL, so it may only be given texts stored to the end of that word, as the texts below are: it
// would hold every text of the process to that rule.
[[gnu::noinline]] std::int32_t wordScanLength(ConstText text) {
    const char* p = text;
    while (reinterpret_cast<std::uintptr_t>(p) % 4 != 0) {
        if (*p == '\0') {
            return static_cast<std::int32_t>(p - text);
        }
        ++p;
    }
    for (;; p += 4) {
        std::uint32_t word;
        std::memcpy(&word, p, sizeof word);
        if (((word - 0x01010101u) & ~word & 0x80808080u) != 0) {
            for (int i = 0; i < 4; ++i) {
                if (p[i] == '\0') {
                    return static_cast<std::int32_t>(p + i - text);
                }
            }
        }
    }
}

[[gnu::noinline]] std::int32_t byteScanLength(ConstText text) {
    const char* p = text;
    while (*p != '\0') {
        ++p;
    }
    return static_cast<std::int32_t>(p - text);
}

// A text of n GBK bytes (full-width colons) at a word boundary, the NUL and NULs to the end of
// its word: every scan above may read it.
ConstText gbkText(std::int64_t n) {
    alignas(4) static char storage[1024 + 4];
    for (std::int64_t i = 0; i < n; ++i) {
        storage[i] = static_cast<char>(i % 2 == 0 ? 0xA3 : 0xBA);
    }
    std::memset(storage + n, 0, 4);
    return storage;
}

// One scan of texts of 10 bytes (the readout while the hours are below 100), 64 and 1024.
template <std::int32_t (*Scan)(ConstText)> void BM_TextLength(benchmark::State& state) {
    ConstText t = gbkText(state.range(0));
    for (auto _ : state) {
        benchmark::DoNotOptimize(Scan(t));
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

void BM_JoinFiveFields(benchmark::State& state) {
    Text h = intToText(12), m = intToText(34), s = intToText(56);
    for (auto _ : state) {
        Text r = joinTexts(5, h, kSeparator, m, kSeparator, s);
        benchmark::DoNotOptimize(r);
        freeText(r);
    }
    freeText(h);
    freeText(m);
    freeText(s);
}

// One whole tick of the program on the simulated platform: counter, three field texts, the
// readout, the content write.
void BM_OneTick(benchmark::State& state) {
    rt::sim::SimPlatform sim;
    rt::testing::resetRuntime();
    rt::start(sim, openProgram);
    onStartClicked();
    for (auto _ : state) {
        onTick();
        sim.clearCalls();
    }
    // The user closes the window; the loop ends and the exit routine releases the texts.
    sim.script = [&sim] { sim.pressCloseBox({kMainWindowId, 0}); };
    rt::finish();
    secondsText = minutesText = hoursText = nullptr;
    rt::testing::resetRuntime();
    rt::attachPlatform(nullptr);
}

} // namespace

BENCHMARK(BM_TextLength<textLength>)->Name("textLength")->Arg(10)->Arg(64)->Arg(1024);
BENCHMARK(BM_TextLength<wordScanLength>)->Name("wordScan")->Arg(10)->Arg(64)->Arg(1024);
BENCHMARK(BM_TextLength<byteScanLength>)->Name("byteScan")->Arg(10)->Arg(64)->Arg(1024);
BENCHMARK(BM_JoinFiveFields);
BENCHMARK(BM_OneTick);
BENCHMARK_MAIN();
