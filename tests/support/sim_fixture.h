// A fresh run time on a fresh simulated platform for every test, and the helpers the tests share.
#pragma once

#include "app/program_main.h"
#include "runtime/sim/sim_platform.h"
#include "runtime/testing.h"
#include "support/expected.h"
#include "support/program_run.h"
#include "support/program_state.h"
#include "timing/control.h"
#include "timing/counter.h"
#include "ui/main_window.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace velmora_test {

namespace gbk = ::expected;

class SimTest : public ::testing::Test {
  protected:
    rt::sim::SimPlatform sim;

    void SetUp() override {
        rt::testing::resetRuntime();
        rt::attachPlatform(&sim);
        // Events go into the same record as the back-end calls, so that a table shows both.
        rt::testing::setDeliveryObserver(
            [this](ComponentRef c, Event e, rt::testing::Delivery d) { sim.recordEvent(c, e, d); });
        forgetProgramState();
        liveAtStart_ = rt::testing::liveTextCount();
    }

    void TearDown() override {
        if (started_) {
            started_ = false;
            finishProgram();
        }
        forgetProgramState();
        rt::testing::resetRuntime();
        rt::attachPlatform(nullptr);
    }

    // Everything as at the test's start, a fresh simulated platform included, for a test that
    // runs the program more than once.
    void startAfresh() {
        TearDown();
        std::destroy_at(&sim);
        std::construct_at(&sim);
        SetUp();
    }

    // The program's start-up short of the loop, so the test can act as the user; the test's end
    // finishes it.
    void startProgram() {
        velmora_test::startProgram(sim);
        started_ = true;
    }

    // The whole life of the process as a host entry point runs it, with the user's script.
    // Returns the process exit code.
    std::uint32_t runProgram(std::function<void()> script) {
        sim.script = std::move(script);
        try {
            return static_cast<std::uint32_t>(rt::run(sim, programMain));
        } catch (const rt::sim::SimProcessExit& exit) {
            return exit.code;
        }
    }

    // Runs one action that is expected to end the process; returns the exit code.
    template <typename Action> std::uint32_t expectExit(Action action) {
        try {
            action();
        } catch (const rt::sim::SimProcessExit& exit) {
            started_ = false; // ended through the report
            return exit.code;
        }
        ADD_FAILURE() << "the process did not end";
        return 0;
    }

    std::string readout() const { return sim.textOf(编辑框1); }
    std::size_t textsHeldByTest() const { return rt::testing::liveTextCount() - liveAtStart_; }

  private:
    std::size_t liveAtStart_ = 0;
    bool started_ = false;
};

// Compares back-end traffic with an expected table and prints both, row by row, on a mismatch.
inline ::testing::AssertionResult sameCalls(const std::vector<rt::sim::Call>& expected,
                                            const std::vector<rt::sim::Call>& actual) {
    if (expected == actual) {
        return ::testing::AssertionSuccess();
    }
    auto row = [](const rt::sim::Call* c) {
        if (c == nullptr) {
            return std::string("-");
        }
        std::ostringstream s;
        s << rt::sim::nameOf(c->op) << " " << c->target.windowId << "/" << c->target.componentId
          << " ";
        for (const char ch : c->value) { // GBK bytes as escapes, so the rows line up anywhere
            const auto b = static_cast<unsigned char>(ch);
            if (b >= 0x20 && b < 0x7f) {
                s << ch;
            } else {
                constexpr char kHex[] = "0123456789abcdef";
                s << "\\x" << kHex[b >> 4] << kHex[b & 15];
            }
        }
        return s.str();
    };
    std::ostringstream out;
    out << "calls and events differ (expected | actual):\n";
    for (std::size_t i = 0; i < std::max(expected.size(), actual.size()); ++i) {
        const auto* e = i < expected.size() ? &expected[i] : nullptr;
        const auto* a = i < actual.size() ? &actual[i] : nullptr;
        out << (e && a && *e == *a ? "   " : "=> ") << row(e) << " | " << row(a) << "\n";
    }
    return ::testing::AssertionFailure() << out.str();
}

} // namespace velmora_test
