#include "driver_launch.h"

#include "driver_checks.h"
#include "driver_screen.h"
#include "driver_wait.h"
#include "support/readout.h"

#include <algorithm>

namespace driver {
namespace {

struct FindContext {
    DWORD processId;
    const wchar_t* className;
    HWND found;
};

BOOL CALLBACK findTopLevel(HWND hwnd, LPARAM lParam) {
    auto* context = reinterpret_cast<FindContext*>(lParam);
    DWORD pid = 0;
    GetWindowThreadProcessId(hwnd, &pid);
    if (pid == context->processId && classOf(hwnd) == context->className && IsWindowVisible(hwnd)) {
        context->found = hwnd;
        return FALSE;
    }
    return TRUE;
}

} // namespace

std::wstring windowsPath(const char* path) {
    std::wstring wide;
    for (const char* p = path; *p != '\0'; ++p) {
        wide += static_cast<wchar_t>(static_cast<unsigned char>(*p));
    }
    // Wine's drive Z: is the Unix root.
    if (!wide.empty() && wide[0] == L'/') {
        std::replace(wide.begin(), wide.end(), L'/', L'\\');
        wide = L"Z:" + wide;
    }
    return wide;
}

HWND topLevelOf(DWORD processId, const wchar_t* className) {
    FindContext context{processId, className, nullptr};
    EnumWindows(findTopLevel, reinterpret_cast<LPARAM>(&context));
    return context.found;
}

void launch(App& app, const char* program) {
    const std::wstring path = windowsPath(program);
    std::wstring commandLine = L"\"" + path + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    if (!CreateProcessW(path.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        nullptr, &startup, &app.process)) {
        giveUp("cannot start " + std::string(program) + " (error " +
               std::to_string(GetLastError()) + ")");
    }
    WaitForInputIdle(app.process.hProcess, kPatienceMs);
    bool ended = false;
    if (!waitUntil([&] {
            app.window = topLevelOf(app.process.dwProcessId, L"RuntimeWindow");
            ended = WaitForSingleObject(app.process.hProcess, 0) == WAIT_OBJECT_0;
            return app.window != nullptr || ended;
        }) ||
        app.window == nullptr) {
        // A program that has ended shows nothing any more: say how it ended at once.
        giveUp(ended ? "the program ended with exit code " + hex(app.exitCode(0)) +
                           " before its window of class RuntimeWindow was seen"
                     : "the program shows no window of class RuntimeWindow");
    }
    for (HWND child = GetWindow(app.window, GW_CHILD); child != nullptr;
         child = GetWindow(child, GW_HWNDNEXT)) {
        app.children.push_back(child);
        const std::wstring name = classOf(child);
        if (_wcsicmp(name.c_str(), L"Edit") == 0) {
            app.edit = child;
        } else if (_wcsicmp(name.c_str(), L"Button") == 0) {
            // 按钮1 is the left one, 按钮2 the right one.
            (placeOf(child).left < 100 ? app.start : app.pause) = child;
        } else if (name == L"RuntimeTimer") {
            app.timer = child;
        }
    }
    if (app.edit == nullptr || app.start == nullptr || app.pause == nullptr) {
        giveUp("the window lacks its edit box or one of its buttons");
    }
    // The first focus is given once the window is active; everything after starts from there.
    // A click sent while the window manager's activation is still on its way can be lost, so
    // the scenario begins once the window is the foreground window too.
    waitUntil([&] { return app.focus() == app.edit; });
    waitUntil([&] { return GetForegroundWindow() == app.window; });
}

long long waitForCount(const App& app, long long atLeast, double* seenAt) {
    long long shown = -1;
    double at = 0;
    const bool reached = waitUntil([&] {
        shown = readout::seconds(textOf(app.edit));
        at = nowMs();
        return shown >= atLeast;
    });
    if (seenAt != nullptr) {
        *seenAt = at;
    }
    return reached ? shown : -1;
}

} // namespace driver
