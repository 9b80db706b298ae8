// The program under test: launched as a user starts it, its window and components found as an
// automation client finds them, its readout polled, its exit code collected. A program left
// running is ended when its App goes.
#pragma once

#include "runtime/win32/win32_api.h"

#include <string>
#include <vector>

namespace driver {

// A path as Windows takes it: one from the build on the Unix side is on Wine's drive Z:.
std::wstring windowsPath(const char* path);

struct App {
    PROCESS_INFORMATION process{};
    HWND window = nullptr;
    HWND edit = nullptr;        // 编辑框1
    HWND start = nullptr;       // 按钮1
    HWND pause = nullptr;       // 按钮2
    HWND timer = nullptr;       // 时钟1's hidden element
    std::vector<HWND> children; // in stacking order, topmost first

    App() = default;
    App(const App&) = delete;
    App& operator=(const App&) = delete;
    ~App() {
        if (process.hProcess != nullptr) {
            if (WaitForSingleObject(process.hProcess, 0) == WAIT_TIMEOUT) {
                TerminateProcess(process.hProcess, 1);
                WaitForSingleObject(process.hProcess, 5000);
            }
            CloseHandle(process.hProcess);
            CloseHandle(process.hThread);
        }
    }

    // Leaves the program running when the driver ends.
    void detach() {
        CloseHandle(process.hProcess);
        CloseHandle(process.hThread);
        process = {};
    }

    // The exit code, or STILL_ACTIVE when the process has not ended within the time.
    DWORD exitCode(int timeoutMs) const {
        WaitForSingleObject(process.hProcess, static_cast<DWORD>(timeoutMs));
        DWORD code = STILL_ACTIVE;
        GetExitCodeProcess(process.hProcess, &code);
        return code;
    }

    GUITHREADINFO threadInfo() const {
        GUITHREADINFO info{};
        info.cbSize = sizeof info;
        GetGUIThreadInfo(process.dwThreadId, &info);
        return info;
    }
    HWND focus() const { return threadInfo().hwndFocus; }
};

// The visible top-level window of that class that the process shows, or null.
HWND topLevelOf(DWORD processId, const wchar_t* className);

// Starts the program and waits for its window, with the first focus in the edit box and the
// window in the foreground; gives up when the window never comes.
void launch(App& app, const char* program);

// Waits until the readout shows a count of at least this many seconds and returns the count
// seen, or -1 when it never does; `seenAt` is set to the moment just after the poll that saw it.
// A busy machine may hide a readout between two polls, so a wait asks for "at least", never for
// one exact text.
long long waitForCount(const App& app, long long atLeast, double* seenAt = nullptr);

} // namespace driver
