// Memory running out in the middle of a tick, with real widgets (the rule and the watch on its
// events are shared with the simulated suite: support/refused_tick.h): whichever allocation of the
// tick is refused (a text from the run time's heap, the core's copy of the readout, the conversion
// to Unicode, the line edit's own work, the repaint that follows), the process shows the report
// with the size that was asked for, holds back the timer and drops every other event while the
// box is up, and ends with status 255; never std::terminate, never a crash.
//
// A tick's allocations are those from its delivery to the delivery of the next one. The ticks
// come back to back here: as each is delivered, the timer clock moves on by the one-second period
// and the platform timer wakes the core at once, so that a run to the third tick takes no time
// and no wait of the test's own falls between two ticks. Each refusal ends its process, so each
// runs in a death test of its own.
#include "qt_report_run.h"

#include "support/refused_tick.h"

#include <QMessageBox>

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace velmora_qt_test {
namespace {

class QtOutOfMemory : public QtTest {
  protected:
    // The next expiry of the program's one-second timer falls due now, and the core is woken
    // to take it. Neither step allocates: it adds nothing to the allocations of a tick.
    void bringNextTickNow() {
        platform.shiftClockForTesting(std::chrono::seconds(1));
        platform.armTimer(rt::elementOf(时钟1), 0);
    }

    // Starts timing, each tick bringing the next at once (see bringNextTickNow).
    void startFastTicks() {
        clickOn(按钮1);
        bringNextTickNow();
    }

    // The allocations of the third tick, in this process.
    std::uint64_t allocationsOfATick() {
        openWindow();
        std::uint64_t count = 0;
        int ticks = 0;
        rt::testing::setDeliveryObserver([&](ComponentRef, Event event, rt::testing::Delivery) {
            if (event != Event::tick) {
                return;
            }
            bringNextTickNow();
            if (++ticks == refused_tick::kTick) {
                rt::testing::traceAllocations(0);
            } else if (ticks == refused_tick::kTick + 1) {
                count = rt::testing::allocationCount();
            }
        });
        startFastTicks();
        EXPECT_TRUE(waitUntil([&] { return ticks > refused_tick::kTick; }));
        rt::testing::setDeliveryObserver(nullptr);
        return count;
    }

    // The whole program in this process, with allocation n of the third tick refused. Prints its
    // verdict on the box to stderr and clicks OK; never returns.
    [[noreturn]] void refuseInATick(std::uint64_t n) {
        ReportRun run;
        refused_tick::Watch watch{.refuse = n};
        int wakeUpsWhileUp = 0;
        rt::testing::setDeliveryObserver([&](ComponentRef, Event event, rt::testing::Delivery d) {
            if (event == Event::tick) {
                bringNextTickNow();
            }
            watch.boxUp = run.boxUp;
            watch(event, d);
            wakeUpsWhileUp += run.clickedBehind && event == Event::tick ? 1 : 0;
        });
        bool started = false;
        run.pollMs = 5;
        run.beforeBox = [&] {
            if (!started && QApplication::focusWidget() != nullptr) {
                started = true;
                startFastTicks();
            }
        };
        run.behindBox = [&] { clickBehindTheBox(widgetOf(按钮2)); };
        // Every tick the click behind the box takes brings the next at once: the box holds the
        // timer's wake-up back, so no later tick reaches the core, let alone onTick.
        run.holdMs = 100;
        run.problems = [&](QMessageBox& box) {
            // The size asked for is known once the request has been refused.
            const std::size_t bytes = rt::testing::allocationSize(n);
            run.label = "refused allocation " + std::to_string(n) + " (" + std::to_string(bytes) +
                        " bytes)";
            std::string problems =
                reportProblems(box, gbk::allocationReport(static_cast<std::int64_t>(bytes)));
            if (watch.deliveredWhileBoxUp != 0) {
                problems += " a-handler-ran";
            }
            if (wakeUpsWhileUp != 0) {
                problems += " the-timer-woke-up";
            }
            if (!watch.clickDropped) {
                problems += " click-not-dropped";
            }
            return problems;
        };
        runIntoTheReport(run);
    }
};

TEST_F(QtOutOfMemory, EveryAllocationOfATickCanBeRefusedAndEachEndsInTheReport) {
    // Measured once, in the test's own process; each death test's fresh copy of this program is
    // handed the count rather than measuring again.
    std::uint64_t perTick = 0;
    if (const char* given = std::getenv("VELMORA_TICK_ALLOCATIONS")) {
        perTick = std::strtoull(given, nullptr, 10);
    } else {
        perTick = allocationsOfATick();
        RecordProperty("allocations_per_tick", std::to_string(perTick));
        std::printf("a tick makes %llu allocations\n", static_cast<unsigned long long>(perTick));
        qputenv("VELMORA_TICK_ALLOCATIONS", QByteArray::number(perTick));
    }
    ASSERT_TRUE(refused_tick::plausibleTickCount(perTick));
    for (std::uint64_t n = 1; n <= perTick; ++n) {
        const std::string verdict =
            "refused allocation " + std::to_string(n) + " \\([0-9]+ bytes\\): ok";
        EXPECT_EXIT(refuseInATick(n), ::testing::ExitedWithCode(255), verdict)
            << "allocation " << n;
    }
    qunsetenv("VELMORA_TICK_ALLOCATIONS");
}

} // namespace
} // namespace velmora_qt_test
