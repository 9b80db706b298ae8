// A long run on the simulated platform: random waits, pauses and continues, with the count and the
// readout checked against a reference of our own after every step, and the heap holding exactly
// the three field texts between ticks. The run jumps the counter to just before 100, 1000 and
// 10000 hours on the way, so the hours field grows to three, four and five digits.
//
// VELMORA_SOAK_TICKS sets the number of ticks (default 100000, cheap enough for the sanitizer and
// valgrind runs of this suite); the Linux preset runs it once more with ten million.
#include "support/readout.h"
#include "support/sim_fixture.h"

#include <cstdio>
#include <cstdlib>
#include <random>

using namespace velmora_test;

namespace {

// The timer as the user sees it: ticks fall a whole number of seconds after the latest start.
struct Reference {
    bool running = false;
    std::int64_t startedAt = 0;
    std::int64_t elapsed = 0; // seconds counted
    std::int64_t shown = 0;   // what the latest tick wrote
    std::int64_t ticks = 0;   // ticks seen in this run

    void advance(std::int64_t from, std::int64_t to) {
        if (!running) {
            return;
        }
        const std::int64_t n = (to - startedAt) / 1000 - (from - startedAt) / 1000;
        elapsed += n;
        ticks += n;
        if (n > 0) {
            shown = elapsed;
        }
    }
};

std::int64_t soakTicks() {
    const char* given = std::getenv("VELMORA_SOAK_TICKS");
    return given != nullptr ? std::atoll(given) : 100000;
}

TEST_F(SimTest, SoakOfRandomWaitsPausesAndContinuesAgreesWithTheReference) {
    const std::int64_t total = soakTicks();
    ASSERT_GT(total, 0);
    startProgram();
    Reference ref;
    std::mt19937 random(20261212);
    // Jumps to a few ticks short of 100, 1000 and 10000 hours, a quarter of the way apart.
    const std::int64_t jumpAt[] = {total / 4, total / 2, total * 3 / 4};
    const std::int32_t jumpTo[] = {99, 999, 9999};
    int nextJump = 0;
    std::int64_t steps = 0;
    std::int32_t widestHours = 0;

    while (ref.ticks < total) {
        ++steps;
        const std::uint32_t pick = random() % 100;
        if (pick < 8) {
            const bool wasRunning = ref.running;
            sim.click(按钮2);
            ref.running = false;
            ASSERT_FALSE(sim.armedOf(时钟1)) << "pause, step " << steps << " (was "
                                             << (wasRunning ? "running" : "paused") << ")";
        } else if (pick < 16) {
            sim.click(按钮1);
            if (!ref.running) {
                ref.running = true;
                ref.startedAt = sim.nowMs();
            }
        } else {
            // Mostly whole seconds, sometimes part of one, now and then a long stretch.
            std::int64_t ms = pick < 90 ? 1000 * (random() % 4) : random() % 1000;
            if (pick >= 99) {
                ms = 1000 * (random() % 600);
            }
            const std::int64_t from = sim.nowMs();
            sim.advance(ms);
            ref.advance(from, sim.nowMs());
        }
        sim.clearCalls();
        if (ref.ticks == 0) {
            ASSERT_EQ(textsHeldByTest(), 0u);
            continue;
        }
        ASSERT_EQ(readout(), readout::gbk(ref.shown)) << "step " << steps;
        ASSERT_EQ(readout::seconds(readout()), ref.shown) << "step " << steps;
        ASSERT_EQ(textsHeldByTest(), 3u) << "step " << steps;
        ASSERT_EQ(hours * 3600LL + minutes * 60LL + seconds, ref.elapsed);
        widestHours = std::max(widestHours, hours);
        if (nextJump < 3 && ref.ticks >= jumpAt[nextJump]) {
            // Between ticks: the next one carries into the hours field a few seconds later.
            hours = jumpTo[nextJump];
            minutes = 59;
            seconds = 55;
            ref.elapsed = hours * 3600LL + minutes * 60 + seconds;
            ++nextJump;
        }
    }
    EXPECT_EQ(nextJump, 3);
    EXPECT_GE(widestHours, 10000) << "the hours field never reached five digits";
    std::printf("%lld ticks in %lld steps, %.0f virtual hours; readout at the end %02d:%02d:%02d\n",
                static_cast<long long>(ref.ticks), static_cast<long long>(steps),
                static_cast<double>(sim.nowMs()) / 3.6e6, hours, minutes, seconds);

    // Esc, and the orderly end: releaseTexts frees the three texts the last tick left.
    sim.pressKey(rt::Key::escape);
    EXPECT_EQ(rt::elementOf(编辑框1), 0u) << "Esc left the window open";
    endProgram(0);
    EXPECT_EQ(textsHeldByTest(), 0u) << "releaseTexts left texts behind";
}

} // namespace
