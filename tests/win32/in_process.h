// For the tests that run the Win32 back end in their own process: a back end, one window built
// from a description by the run time or the program itself started as its hosts start it, and
// everything put back after the test.
#pragma once

#include "own_window.h"
#include "runtime/runtime.h"
#include "runtime/testing.h"
#include "runtime/win32/win32_platform.h"
#include "support/program_run.h"
#include "support/program_state.h"

#include <gtest/gtest.h>

#include <memory>
#include <span>

class InProcessWindow : public ::testing::Test {
  protected:
    // Builds window windowId of `data`, or of the program's own window data when it is empty,
    // after whatever `beforeStart` does (an exit routine, say) once the run time is fresh.
    template <typename BeforeStart = void (*)()>
    void open(
        std::uint32_t windowId, std::span<const WindowDescription> data = {},
        BeforeStart beforeStart = [] {}) {
        freshBackEnd();
        if (!data.empty()) {
            rt::testing::overrideWindowData(data);
        }
        beforeStart();
        initRuntime();
        loadStartupWindow(windowId);
        window = ownWindow();
    }

    // The program's own start-up short of the loop, so the test can act as the user; the test's
    // end finishes the program.
    void startProgram() {
        freshBackEnd();
        forgetProgramState();
        velmora_test::startProgram(*platform);
        started_ = true;
        window = ownWindow();
    }

    void TearDown() override {
        if (started_) {
            started_ = false;
            velmora_test::finishProgram();
            forgetProgramState();
        }
        if (window != nullptr && IsWindow(window)) {
            DestroyWindow(window);
        }
        rt::testing::setDeliveryObserver(nullptr);
        rt::testing::resetRuntime();
        platform.reset();
    }

    // A component's control in the window.
    HWND control(ComponentRef component) const {
        return GetDlgItem(window, static_cast<int>(rt::elementOf(component)));
    }

    HWND window = nullptr;
    std::unique_ptr<rt::win32::Win32Platform> platform;

  private:
    void freshBackEnd() {
        if (!platform) { // a test may bring a back end of its own
            platform = std::make_unique<rt::win32::Win32Platform>(GetModuleHandleW(nullptr));
        }
        rt::attachPlatform(platform.get());
        rt::testing::resetRuntime();
    }

    bool started_ = false;
};
