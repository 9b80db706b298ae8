// The end-to-end driver for the Windows build. It does what a user or an automation client does:
// it launches the real program, finds its window, reads styles, rectangles, texts, enabled
// states and the focus, sends real mouse and key input (SendInput), waits for ticks and collects
// the exit code. Texts are read as UTF-16 and turned back into GBK through code page 936, so
// every caption is compared byte for byte with the program's own bytes.
//
//   velmora_driver SCENARIO PROGRAM.exe
//
// The show-* scenarios check nothing: they leave the program in a state for a screenshot.
//
// Each scenario prints what it checks, "FAIL expected/actual" for each difference, and exits
// with 0 only when everything held. A program left running is ended when the driver ends.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include "support/rule_tables.h"

#include <ole2.h>
#include <oleacc.h>
#include <psapi.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace {

// --- the program's texts, as GBK bytes --------------------------------------------------------

constexpr std::string_view kStartCaption = "\xbf\xaa\xca\xbc\xbc\xc6\xca\xb1";    // 开始计时
constexpr std::string_view kPauseCaption = "\xd4\xdd\xcd\xa3\xbc\xc6\xca\xb1";    // 暂停计时
constexpr std::string_view kTimingCaption = "\xd5\xfd\xd4\xda\xbc\xc6\xca\xb1";   // 正在计时
constexpr std::string_view kContinueCaption = "\xbc\xcc\xd0\xf8\xbc\xc6\xca\xb1"; // 继续计时
constexpr std::string_view kErrorCaption = "\xb4\xed\xce\xf3";                    // 错误

// 00：00：0n, the readout after n ticks (n < 10).
std::string readout(int seconds) {
    std::string text = "00\xa3\xba"
                       "00\xa3\xba"
                       "0"; // 00：00：0
    text += static_cast<char>('0' + seconds);
    return text;
}

// The count a readout shows in whole seconds (hours：minutes：seconds, each field digits), or -1
// when the text is not a readout (empty before the first tick).
long long secondsShown(std::string_view text) {
    long long fields[3] = {0, 0, 0};
    std::size_t at = 0;
    for (int f = 0; f < 3; ++f) {
        if (f > 0) {
            if (text.substr(at, 2) != "\xa3\xba") {
                return -1;
            }
            at += 2;
        }
        const std::size_t digitsFrom = at;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9' && at - digitsFrom < 12) {
            fields[f] = fields[f] * 10 + (text[at] - '0');
            ++at;
        }
        if (at - digitsFrom < 2) {
            return -1;
        }
    }
    return at == text.size() ? (fields[0] * 60 + fields[1]) * 60 + fields[2] : -1;
}

// --- checks
// ---------------------------------------------------------------------------------------

int failures = 0;

std::string printable(std::string_view bytes) {
    std::string out;
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if (b >= 0x20 && b < 0x7f && b != '\\') {
            out += c;
        } else {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", b);
            out += escaped;
        }
    }
    return out;
}

void check(bool ok, const std::string& what, const std::string& expected,
           const std::string& actual) {
    if (ok) {
        std::printf("ok   %s\n", what.c_str());
    } else {
        ++failures;
        std::printf("FAIL %s\n     expected: %s\n     actual:   %s\n", what.c_str(),
                    expected.c_str(), actual.c_str());
    }
    std::fflush(stdout);
}

void checkText(const std::string& what, std::string_view expected, std::string_view actual) {
    check(expected == actual, what, "\"" + printable(expected) + "\"",
          "\"" + printable(actual) + "\"");
}

void checkValue(const std::string& what, long long expected, long long actual) {
    check(expected == actual, what, std::to_string(expected), std::to_string(actual));
}

std::string hex(unsigned long long value) {
    char text[24];
    std::snprintf(text, sizeof text, "0x%llx", value);
    return text;
}

void checkBits(const std::string& what, unsigned long long expected, unsigned long long actual) {
    check(expected == actual, what, hex(expected), hex(actual));
}

void checkTrue(const std::string& what, bool ok, const std::string& detail = "") {
    check(ok, what, "true", detail.empty() ? "false" : detail);
}

// A scenario that cannot go on; main reports it after the program under test has been ended.
struct GiveUp {
    std::string why;
};

[[noreturn]] void giveUp(const std::string& why) {
    throw GiveUp{why};
}

// --- time, text and geometry ---------------------------------------------------------------------

double nowMs() {
    static const LARGE_INTEGER frequency = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return f;
    }();
    LARGE_INTEGER count;
    QueryPerformanceCounter(&count);
    return static_cast<double>(count.QuadPart) * 1000.0 / static_cast<double>(frequency.QuadPart);
}

// Pumps the driver's own window between polls, so that it can be activated and clicked.
void pump() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

// How long a wait for something that a correct program does is allowed to take. Waits end as
// soon as the thing is seen; this bound only keeps a broken program from hanging the test, so it
// is far beyond anything a busy machine takes.
constexpr int kPatienceMs = 30000;

bool waitUntil(const std::function<bool()>& ready, int timeoutMs = kPatienceMs) {
    const double until = nowMs() + timeoutMs;
    while (!ready()) {
        if (nowMs() > until) {
            return false;
        }
        pump();
        Sleep(1);
    }
    return true;
}

void pause(int ms) {
    waitUntil([] { return false; }, ms);
}

std::string gbkOf(std::wstring_view utf16) {
    if (utf16.empty()) {
        return {};
    }
    const int n = WideCharToMultiByte(936, 0, utf16.data(), static_cast<int>(utf16.size()), nullptr,
                                      0, nullptr, nullptr);
    std::string gbk(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(936, 0, utf16.data(), static_cast<int>(utf16.size()), gbk.data(), n,
                        nullptr, nullptr);
    return gbk;
}

// The text a window shows, read across the process boundary and turned back into GBK. Only
// WM_GETTEXT reaches a control's own text: GetWindowText of another process's window reads the
// caption the system keeps, which an EDIT does not update.
std::string textOf(HWND hwnd) {
    wchar_t buffer[1024];
    DWORD_PTR n = 0;
    if (!SendMessageTimeoutW(hwnd, WM_GETTEXT, 1024, reinterpret_cast<LPARAM>(buffer), SMTO_NORMAL,
                             kPatienceMs, &n)) {
        return "<no answer>";
    }
    return gbkOf(std::wstring_view(buffer, static_cast<std::size_t>(n)));
}

std::wstring classOf(HWND hwnd) {
    wchar_t name[256];
    const int n = GetClassNameW(hwnd, name, 256);
    return std::wstring(name, static_cast<std::size_t>(std::max(n, 0)));
}

std::string rectText(const RECT& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + " " +
           std::to_string(r.right - r.left) + "x" + std::to_string(r.bottom - r.top);
}

// A child's rectangle in its parent's client coordinates.
RECT placeOf(HWND child) {
    RECT r{};
    GetWindowRect(child, &r);
    MapWindowPoints(nullptr, GetParent(child), reinterpret_cast<POINT*>(&r), 2);
    return r;
}

RECT clientInScreen(HWND hwnd) {
    RECT r{};
    GetClientRect(hwnd, &r);
    MapWindowPoints(hwnd, nullptr, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

POINT centreOf(HWND hwnd) {
    RECT r{};
    GetWindowRect(hwnd, &r);
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// The screen's pixels in a rectangle, top row first, each 0x00RRGGBB.
std::vector<DWORD> capture(const RECT& area) {
    const int width = area.right - area.left;
    const int height = area.bottom - area.top;
    std::vector<DWORD> pixels(static_cast<std::size_t>(width * height));
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
    const HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, width, height, screen, area.left, area.top, SRCCOPY);
    SelectObject(memory, old);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height; // top row first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    GetDIBits(memory, bitmap, 0, static_cast<UINT>(height), pixels.data(), &info, DIB_RGB_COLORS);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    for (DWORD& p : pixels) {
        p &= 0xFFFFFF;
    }
    return pixels;
}

// --- real input
// -----------------------------------------------------------------------------------

void sendInputs(std::vector<INPUT>& inputs) {
    const UINT sent = SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
    if (sent != inputs.size()) {
        giveUp("SendInput refused the input (error " + std::to_string(GetLastError()) + ")");
    }
}

void clickAt(POINT at) {
    const int width = GetSystemMetrics(SM_CXSCREEN);
    const int height = GetSystemMetrics(SM_CYSCREEN);
    std::vector<INPUT> inputs(3);
    for (INPUT& input : inputs) {
        input.type = INPUT_MOUSE;
        input.mi.dx = static_cast<LONG>((at.x * 65535LL + width / 2) / (width - 1));
        input.mi.dy = static_cast<LONG>((at.y * 65535LL + height / 2) / (height - 1));
    }
    // Each event carries the place, the press and the release too: the display may still report
    // where the pointer was before the move, and a press without a place of its own goes there.
    inputs[0].mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    inputs[1].mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_LEFTDOWN | MOUSEEVENTF_ABSOLUTE;
    inputs[2].mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_LEFTUP | MOUSEEVENTF_ABSOLUTE;
    sendInputs(inputs);
}

void click(HWND hwnd) {
    clickAt(centreOf(hwnd));
}

INPUT keyInput(WORD vk, bool up) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = vk;
    input.ki.wScan = static_cast<WORD>(MapVirtualKeyW(vk, MAPVK_VK_TO_VSC));
    input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    return input;
}

void pressKey(WORD vk, WORD modifier = 0) {
    std::vector<INPUT> inputs;
    if (modifier != 0) {
        inputs.push_back(keyInput(modifier, false));
    }
    inputs.push_back(keyInput(vk, false));
    inputs.push_back(keyInput(vk, true));
    if (modifier != 0) {
        inputs.push_back(keyInput(modifier, true));
    }
    sendInputs(inputs);
}

// The point of the window's frame that answers the mouse with this hit-test code.
POINT framePoint(HWND window, LRESULT code) {
    RECT r{};
    GetWindowRect(window, &r);
    for (int y = r.top; y < r.top + 40; ++y) {
        for (int x = r.right - 1; x > r.left; --x) {
            DWORD_PTR hit = 0;
            SendMessageTimeoutW(window, WM_NCHITTEST, 0, MAKELPARAM(x, y), SMTO_NORMAL, 2000, &hit);
            if (static_cast<LRESULT>(hit) == code) {
                // Aim at the middle of the box, not at its edge.
                int right = x;
                while (right + 1 < r.right) {
                    SendMessageTimeoutW(window, WM_NCHITTEST, 0, MAKELPARAM(right + 1, y),
                                        SMTO_NORMAL, 2000, &hit);
                    if (static_cast<LRESULT>(hit) != code) {
                        break;
                    }
                    ++right;
                }
                int left = x;
                while (left - 1 > r.left) {
                    SendMessageTimeoutW(window, WM_NCHITTEST, 0, MAKELPARAM(left - 1, y),
                                        SMTO_NORMAL, 2000, &hit);
                    if (static_cast<LRESULT>(hit) != code) {
                        break;
                    }
                    --left;
                }
                return {(left + right) / 2, y + 4};
            }
        }
    }
    giveUp("no point of the frame answers with hit-test code " + std::to_string(code));
}

// --- the program under test
// -----------------------------------------------------------------------

std::wstring windowsPath(const char* path) {
    std::wstring wide;
    for (const char* p = path; *p != '\0'; ++p) {
        wide += static_cast<wchar_t>(static_cast<unsigned char>(*p));
    }
    // A path from the build on the Unix side: Wine's drive Z: is the Unix root.
    if (!wide.empty() && wide[0] == L'/') {
        std::replace(wide.begin(), wide.end(), L'/', L'\\');
        wide = L"Z:" + wide;
    }
    return wide;
}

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

// Waits until the readout shows a count of at least this many seconds and returns the count
// seen, or -1 when it never does; `seenAt` is set to the moment just after the poll that saw it.
// A busy machine may hide a readout between two polls, so a wait asks for "at least", never for
// one exact text.
long long waitForCount(const App& app, long long atLeast, double* seenAt = nullptr) {
    long long shown = -1;
    double at = 0;
    const bool reached = waitUntil([&] {
        shown = secondsShown(textOf(app.edit));
        at = nowMs();
        return shown >= atLeast;
    });
    if (seenAt != nullptr) {
        *seenAt = at;
    }
    return reached ? shown : -1;
}

// What is known of a tick from outside the program. An effect cannot come before the input that
// caused it, and it has come once it is seen: so the click happened no earlier than the moment
// the driver sent it, and the Nth tick no later than the first poll that saw the count reach it.
// Nothing is assumed about how long the program or the system took in between.
struct Tick {
    int n;            // the Nth tick after the click
    double seenAfter; // when it was first seen, in ms after the click was sent
};

// Clicks 按钮1 and times the next `count` ticks from the moment the click was sent.
std::vector<Tick> startAndMeasure(const App& app, int count) {
    const long long held = std::max(0LL, secondsShown(textOf(app.edit)));
    const double sent = nowMs();
    click(app.start);
    std::vector<Tick> ticks;
    int n = 1;
    while (n <= count) {
        double seenAt = 0;
        const long long shown = waitForCount(app, held + n, &seenAt);
        if (shown < 0) {
            giveUp("the count never reached " + std::to_string(held + n) + " seconds");
        }
        // A count seen for the first time stands for every tick up to it.
        for (; n <= count && held + n <= shown; ++n) {
            ticks.push_back({n, seenAt - sent});
        }
    }
    return ticks;
}

// The Nth tick after a click falls due N periods after it, so it is never seen before: no tick is
// early. Lateness is not judged here: a busy machine may delay any tick without a fault.
void checkTicks(const std::string& what, const std::vector<Tick>& ticks) {
    for (const Tick& t : ticks) {
        const double due = 1000.0 * t.n;
        char detail[96];
        std::snprintf(detail, sizeof detail, "first seen %.1f ms after the click was sent",
                      t.seenAfter);
        check(t.seenAfter >= due,
              what + ": tick " + std::to_string(t.n) + " due at " +
                  std::to_string(static_cast<int>(due)) + " ms, never earlier",
              "seen at least " + std::to_string(static_cast<int>(due)) + " ms after", detail);
    }
}

// --- scenarios
// ------------------------------------------------------------------------------------

// The window as it opens, the readout as it draws, and the Close command.
void scenarioWindow(const char* program) {
    App app;
    launch(app, program);

    checkValue("screen width", 1920, GetSystemMetrics(SM_CXSCREEN));
    checkValue("screen height", 1080, GetSystemMetrics(SM_CYSCREEN));
    RECT outer{};
    GetWindowRect(app.window, &outer);
    checkText("outer rectangle, centred", "799,361 321x357", rectText(outer));
    checkText("title", "Velmora", textOf(app.window));
    // Windows adds WS_CLIPSIBLINGS to every top-level window and WS_EX_WINDOWEDGE to every
    // window with a caption; the rest is ours.
    checkBits("window style",
              WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN | WS_CLIPSIBLINGS |
                  WS_VISIBLE,
              static_cast<DWORD>(GetWindowLongW(app.window, GWL_STYLE)));
    checkBits("window extended style", WS_EX_WINDOWEDGE,
              static_cast<DWORD>(GetWindowLongW(app.window, GWL_EXSTYLE)));
    // List order is stacking order: 按钮2, 时钟1, 按钮1, 编辑框1.
    const std::vector<HWND> stacking{app.pause, app.timer, app.start, app.edit};
    checkTrue("components stacked in list order", app.children == stacking);
    checkTrue("timer element exists and is never shown",
              app.timer != nullptr && !IsWindowVisible(app.timer));

    // Wine keeps fonts and icons per process, so WM_GETFONT and WM_GETICON cannot be asked
    // across the boundary; the line height below and the screenshots show both.
    const auto gui = reinterpret_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    const DWORD buttonStyle = BS_PUSHBUTTON | BS_CENTER | BS_VCENTER | BS_MULTILINE | WS_TABSTOP |
                              WS_CHILD | WS_CLIPSIBLINGS | WS_VISIBLE;
    struct ButtonCase {
        const char* name;
        HWND hwnd;
        const char* place;
        std::string_view caption;
    };
    for (const ButtonCase& b :
         {ButtonCase{"button 1", app.start, "24,184 112x56", kStartCaption},
          ButtonCase{"button 2", app.pause, "176,184 112x56", kPauseCaption}}) {
        const std::string name = b.name;
        checkText(name + " place", b.place, rectText(placeOf(b.hwnd)));
        checkBits(name + " style", buttonStyle,
                  static_cast<DWORD>(GetWindowLongW(b.hwnd, GWL_STYLE)));
        checkBits(name + " extended style", 0,
                  static_cast<DWORD>(GetWindowLongW(b.hwnd, GWL_EXSTYLE)));
        checkText(name + " caption", b.caption, textOf(b.hwnd));
        checkTrue(name + " enabled", IsWindowEnabled(b.hwnd) != FALSE);
    }

    checkText("edit box place", "16,64 280x88", rectText(placeOf(app.edit)));
    checkBits("edit box style",
              WS_TABSTOP | WS_CHILD | WS_CLIPSIBLINGS | ES_AUTOHSCROLL | ES_READONLY | WS_VISIBLE,
              static_cast<DWORD>(GetWindowLongW(app.edit, GWL_STYLE)));
    checkBits("edit box extended style", WS_EX_CLIENTEDGE,
              static_cast<DWORD>(GetWindowLongW(app.edit, GWL_EXSTYLE)));
    checkText("edit box starts empty", "", textOf(app.edit));
    checkValue("no text limit of our own", 0x7FFFFFFE,
               static_cast<long long>(SendMessageW(app.edit, EM_GETLIMITTEXT, 0, 0)));
    DWORD selStart = 1;
    DWORD selEnd = 1;
    SendMessageW(app.edit, EM_GETSEL, reinterpret_cast<WPARAM>(&selStart),
                 reinterpret_cast<LPARAM>(&selEnd));
    checkText("selection at the start, empty", "0..0",
              std::to_string(selStart) + ".." + std::to_string(selEnd));
    const GUITHREADINFO gui0 = app.threadInfo();
    checkTrue("first focus on the edit box", gui0.hwndFocus == app.edit);
    checkTrue("window active", gui0.hwndActive == app.window);
    checkTrue("caret in the edit box", gui0.hwndCaret == app.edit);

    // One line of text high, centred in the space inside the sunken edge.
    int lineHeight = 0;
    if (HDC dc = GetDC(nullptr)) {
        const HGDIOBJ old = SelectObject(dc, gui);
        TEXTMETRICW metrics{};
        GetTextMetricsW(dc, &metrics);
        lineHeight = metrics.tmHeight;
        SelectObject(dc, old);
        ReleaseDC(nullptr, dc);
    }
    const int edgeX = GetSystemMetrics(SM_CXEDGE);
    const int edgeY = GetSystemMetrics(SM_CYEDGE);
    const int innerHeight = 88 - 2 * edgeY;
    RECT editOuter{};
    GetWindowRect(app.edit, &editOuter);
    const RECT line = clientInScreen(app.edit);
    const int expectedTop = edgeY + (innerHeight - lineHeight) / 2;
    checkText("edit box line: one line high, centred (left, top, width x height in the box)",
              std::to_string(edgeX) + "," + std::to_string(expectedTop) + " " +
                  std::to_string(280 - 2 * edgeX) + "x" + std::to_string(lineHeight),
              rectText({line.left - editOuter.left, line.top - editOuter.top,
                        line.right - editOuter.left, line.bottom - editOuter.top}));
    const int midX = (line.left + line.right) / 2;
    struct HitCase {
        const char* where;
        int y;
        LRESULT expected;
    };
    for (const HitCase& h : {HitCase{"above the line", line.top - 5, HTBORDER},
                             HitCase{"below the line", line.bottom + 5, HTBORDER},
                             HitCase{"on the line", (line.top + line.bottom) / 2, HTCLIENT}}) {
        checkValue(std::string("edit box hit test ") + h.where, h.expected,
                   SendMessageW(app.edit, WM_NCHITTEST, 0, MAKELPARAM(midX, h.y)));
    }

    // The readout as drawn: start, first tick, pause; then look at the pixels inside the edge.
    click(app.start);
    if (waitForCount(app, 1) < 0) {
        giveUp("no readout after the start click");
    }
    click(app.pause);
    waitUntil([&] { return !IsWindowEnabled(app.pause); });
    // The window repaints after the clicks when the system gets round to it: look once two
    // captures a little apart agree and the readout's ink is there.
    const int width = editOuter.right - editOuter.left;
    const int height = editOuter.bottom - editOuter.top;
    std::vector<DWORD> pixels = capture(editOuter);
    waitUntil([&] {
        pause(100);
        std::vector<DWORD> again = capture(editOuter);
        const bool settled = again == pixels && std::any_of(again.begin(), again.end(),
                                                            [](DWORD p) { return p != 0xFFFFFF; });
        pixels = std::move(again);
        return settled;
    });
    int firstInkRow = -1;
    int lastInkRow = -1;
    int firstInkColumn = width;
    int darkest = 255;
    int nonWhiteOutsideLine = 0;
    const int lineTop = line.top - editOuter.top;
    const int lineBottom = line.bottom - editOuter.top;
    for (int y = edgeY; y < height - edgeY; ++y) {
        for (int x = edgeX; x < width - edgeX; ++x) {
            const DWORD p = pixels[static_cast<std::size_t>(y * width + x)];
            if (p == 0xFFFFFF) {
                continue;
            }
            const int grey =
                static_cast<int>(((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF)) / 3;
            darkest = std::min(darkest, grey);
            firstInkRow = firstInkRow < 0 ? y : firstInkRow;
            lastInkRow = y;
            firstInkColumn = std::min(firstInkColumn, x);
            if (y < lineTop || y >= lineBottom) {
                ++nonWhiteOutsideLine;
            }
        }
    }
    checkValue("inside the edge, only the line has anything but white", 0, nonWhiteOutsideLine);
    checkTrue("the readout is drawn", firstInkRow >= 0);
    checkTrue("the readout is black, not greyed", darkest < 64,
              "darkest " + std::to_string(darkest));
    checkTrue("the readout is left aligned", firstInkColumn < edgeX + 12,
              "first ink at column " + std::to_string(firstInkColumn));
    checkTrue("the readout's ink lies in the centred line",
              firstInkRow >= lineTop && lastInkRow < lineBottom,
              "rows " + std::to_string(firstInkRow) + ".." + std::to_string(lastInkRow) +
                  ", line " + std::to_string(lineTop) + ".." + std::to_string(lineBottom - 1));

    // The window's own background: the colour of button faces.
    const RECT client = clientInScreen(app.window);
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    const DWORD faceRgb =
        (DWORD{GetRValue(face)} << 16) | (DWORD{GetGValue(face)} << 8) | DWORD{GetBValue(face)};
    for (const POINT at : {POINT{8, 8}, POINT{150, 290}}) {
        const RECT one{client.left + at.x, client.top + at.y, client.left + at.x + 1,
                       client.top + at.y + 1};
        checkBits("background at " + std::to_string(at.x) + "," + std::to_string(at.y), faceRgb,
                  capture(one).front());
    }

    // The Close command of the system menu ends the program as the close box does.
    PostMessageW(app.window, WM_SYSCOMMAND, SC_CLOSE, 0);
    checkBits("exit code after Close", 0, app.exitCode(kPatienceMs));
}

// Pause first, start, ticks on schedule, pause part-way through a second, continue, Esc.
void scenarioTiming(const char* program) {
    App app;
    launch(app, program);

    click(app.pause);
    if (!waitUntil([&] { return !IsWindowEnabled(app.pause); })) {
        giveUp("a click on the pause button was not taken");
    }
    checkText("pause first: button 1 caption", kContinueCaption, textOf(app.start));
    checkTrue("pause first: button 1 enabled", IsWindowEnabled(app.start) != FALSE);
    checkText("pause first: button 2 caption", kPauseCaption, textOf(app.pause));
    pause(1300);
    checkText("pause first: no readout", "", textOf(app.edit));

    checkTicks("start", startAndMeasure(app, 3));
    checkText("running: button 1 caption", kTimingCaption, textOf(app.start));
    checkTrue("running: button 2 enabled", IsWindowEnabled(app.pause) != FALSE);

    pause(500); // part-way through a second
    click(app.pause);
    waitUntil([&] { return !IsWindowEnabled(app.pause); });
    checkText("paused: button 1 caption", kContinueCaption, textOf(app.start));
    checkTrue("paused: button 1 enabled", IsWindowEnabled(app.start) != FALSE);
    checkTrue("paused: button 2 disabled", IsWindowEnabled(app.pause) == FALSE);
    // The pause has been handled once button 2 is disabled: from then on the count stands.
    const std::string held = textOf(app.edit);
    checkTrue("paused: at least the three ticks measured", secondsShown(held) >= 3,
              "readout \"" + printable(held) + "\"");
    pause(1500);
    checkText("paused: the count stands", held, textOf(app.edit));

    // The part of the second before the pause is lost: the next tick is a full period away, and
    // the count goes on from the one held.
    checkTicks("continue", startAndMeasure(app, 2));
    checkTrue("continue: the count goes on from the one held",
              secondsShown(textOf(app.edit)) >= secondsShown(held) + 2);

    pressKey(VK_ESCAPE);
    checkBits("exit code after Esc", 0, app.exitCode(kPatienceMs));
}

// Tab order, Enter and F1 doing nothing, Space on a focused button, Tab while a button is
// disabled, and Esc while no component has the focus.
// What has the focus, by the name the checks print.
std::string focusName(const App& app, HWND h) {
    if (h == app.edit) {
        return "edit box";
    }
    if (h == app.start) {
        return "button 1";
    }
    if (h == app.pause) {
        return "button 2";
    }
    // The window itself, or nothing at all: either way no component has the focus.
    return h == nullptr || h == app.window ? "no component" : "another window";
}

HWND controlOf(const App& app, ComponentRef component) {
    return component == 按钮1 ? app.start : component == 按钮2 ? app.pause : app.edit;
}

// The Tab rules of the shared table (the focus, and the readout not selected after each press),
// each case in a window of its own: the state brought about by clicks on the buttons, the focus
// put in the edit box by a click, then the key again and again.
// Where a case expects the focus to stay, a plain Tab follows and must go where Tab goes from the
// edit box in that state: the keys are taken in order, so the case's own presses were handled.
void tabOrderFromTheTable(const char* program) {
    const auto firstStopAfterTheEditBox = [](rules::State state) -> const ComponentRef* {
        for (const rules::TabCase& c : rules::kTabOrder) {
            if (c.state == state && c.modifier == rules::Modifier::none) {
                return &c.focusAfterEachPress.front();
            }
        }
        return nullptr;
    };
    for (const rules::TabCase& c : rules::kTabOrder) {
        const std::string name = std::string("tab order, ") + c.name;
        App app;
        launch(app, program);
        if (c.state != rules::State::atStart) {
            click(app.start);
            waitUntil([&] { return !IsWindowEnabled(app.start); });
        }
        if (c.state == rules::State::pausedShowingATime) {
            waitForCount(app, 1);
        }
        if (rules::paused(c.state)) {
            click(app.pause);
            waitUntil([&] { return !IsWindowEnabled(app.pause); });
        }
        // The click in the edit box goes to an active window, whose activation is over: an
        // activation still on its way gives the focus back to what the window last had.
        waitUntil([&] { return GetForegroundWindow() == app.window; });
        const RECT line = clientInScreen(app.edit);
        clickAt({(line.left + line.right) / 2, (line.top + line.bottom) / 2});
        waitUntil([&] { return app.focus() == app.edit; });
        const WORD modifier = c.modifier == rules::Modifier::shift     ? VK_SHIFT
                              : c.modifier == rules::Modifier::control ? VK_CONTROL
                                                                       : 0;
        std::string expected = "edit box";
        std::string actual = focusName(app, app.focus());
        for (const ComponentRef step : c.focusAfterEachPress) {
            const HWND want = controlOf(app, step);
            pressKey(VK_TAB, modifier);
            waitUntil([&] { return app.focus() == want; });
            expected += ", " + focusName(app, want);
            actual += ", " + focusName(app, app.focus());
            const auto sel = static_cast<DWORD>(SendMessageW(app.edit, EM_GETSEL, 0, 0));
            expected += step == 编辑框1 && rules::kReadoutSelectedByTab ? " (selected)" : "";
            actual += LOWORD(sel) != HIWORD(sel) ? " (selected)" : "";
        }
        const ComponentRef* next = firstStopAfterTheEditBox(c.state);
        if (c.focusAfterEachPress.back() == 编辑框1 && next != nullptr) {
            const HWND want = controlOf(app, *next);
            pressKey(VK_TAB);
            waitUntil([&] { return app.focus() == want; });
            expected += ", then Tab: " + focusName(app, want);
            actual += ", then Tab: " + focusName(app, app.focus());
        }
        checkText(name, expected, actual);
        pressKey(VK_ESCAPE);
        checkBits(name + ": exit code after Esc", 0, app.exitCode(kPatienceMs));
    }
}

void scenarioKeyboard(const char* program) {
    tabOrderFromTheTable(program);

    App app;
    launch(app, program);
    const auto focusName = [&](HWND h) { return ::focusName(app, h); };
    // One key, then the focus it should leave.
    const auto step = [&](const std::string& what, WORD vk, WORD modifier, HWND expected) {
        pressKey(vk, modifier);
        waitUntil([&] { return app.focus() == expected; });
        checkText(what, focusName(expected), focusName(app.focus()));
    };
    checkText("first focus", "edit box", focusName(app.focus()));
    step("Tab from the edit box", VK_TAB, 0, app.start);

    // Enter, F1 and Shift+Esc on the focused button 1 do nothing; the Tab after them shows that
    // they have all been handled.
    pressKey(VK_RETURN);
    pressKey(VK_F1);
    pressKey(VK_ESCAPE, VK_SHIFT);
    step("Tab after Enter, F1 and Shift+Esc", VK_TAB, 0, app.pause);
    checkText("Enter, F1, Shift+Esc: button 1 caption unchanged", kStartCaption, textOf(app.start));
    checkText("Enter, F1, Shift+Esc: no readout", "", textOf(app.edit));
    checkBits("Enter, F1, Shift+Esc: still running", STILL_ACTIVE, app.exitCode(0));

    step("Shift+Tab back to button 1", VK_TAB, VK_SHIFT, app.start);
    pressKey(VK_SPACE);
    waitUntil([&] { return !IsWindowEnabled(app.start); });
    checkText("Space on button 1 starts", kTimingCaption, textOf(app.start));
    checkText("button 1 disabled itself: focus", "no component", focusName(app.focus()));

    const RECT line = clientInScreen(app.edit);
    clickAt({(line.left + line.right) / 2, (line.top + line.bottom) / 2});
    waitUntil([&] { return app.focus() == app.edit; });
    checkText("a click in the edit box", "edit box", focusName(app.focus()));
    step("Tab to button 2", VK_TAB, 0, app.pause);

    pressKey(VK_SPACE);
    waitUntil([&] { return !IsWindowEnabled(app.pause); });
    checkText("Space on button 2 pauses", kContinueCaption, textOf(app.start));
    checkText("button 2 disabled itself: focus", "no component", focusName(app.focus()));

    // No component has the focus: the key reaches the window itself, and Esc still closes it.
    pressKey(VK_ESCAPE);
    checkBits("exit code after Esc with no focus", 0, app.exitCode(kPatienceMs));
}

LRESULT CALLBACK otherWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

// Switching to another program and back, minimising and restoring while timing, the close box.
void scenarioMinimise(const char* program) {
    App app;
    launch(app, program);

    pressKey(VK_TAB);
    pressKey(VK_TAB);
    waitUntil([&] { return app.focus() == app.pause; });
    checkTrue("focus on button 2 before switching away", app.focus() == app.pause);

    // Another program's window, away from ours; a click on it takes the activation.
    WNDCLASSW otherClass{};
    otherClass.lpfnWndProc = otherWindowProc;
    otherClass.hInstance = GetModuleHandleW(nullptr);
    otherClass.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_WINDOW + 1));
    otherClass.lpszClassName = L"VelmoraDriverOther";
    RegisterClassW(&otherClass);
    HWND other = CreateWindowExW(0, otherClass.lpszClassName, L"other", WS_OVERLAPPEDWINDOW, 40, 40,
                                 300, 200, nullptr, nullptr, otherClass.hInstance, nullptr);
    ShowWindow(other, SW_SHOWNA);
    pump();
    clickAt({190, 140});
    waitUntil([&] { return GetForegroundWindow() == other; });
    checkTrue("the other window is active", GetForegroundWindow() == other);
    checkTrue("our window lost the focus", app.focus() == nullptr);

    // A click on the empty part of our window brings it back, with the focus where it was.
    RECT client = clientInScreen(app.window);
    clickAt({client.left + 150, client.top + 290});
    waitUntil([&] { return app.focus() == app.pause; });
    checkTrue("back: the focus returns to button 2", app.focus() == app.pause);
    DestroyWindow(other);

    click(app.start);
    if (waitForCount(app, 1) < 0) {
        giveUp("no first tick");
    }
    const RECT line = clientInScreen(app.edit);
    clickAt({(line.left + line.right) / 2, (line.top + line.bottom) / 2});
    waitUntil([&] { return app.focus() == app.edit; });
    checkTrue("focus on the edit box before minimising", app.focus() == app.edit);
    clickAt(framePoint(app.window, HTMINBUTTON));
    waitUntil([&] { return IsIconic(app.window) != FALSE; });
    checkTrue("minimised by the minimise box", IsIconic(app.window) != FALSE);
    const long long whenMinimised = secondsShown(textOf(app.edit));
    checkTrue("minimised: the count goes on", waitForCount(app, whenMinimised + 2) >= 0,
              "readout \"" + printable(textOf(app.edit)) + "\"");
    checkTrue("minimised all along", IsIconic(app.window) != FALSE);

    // What a click on the task-bar button does.
    PostMessageW(app.window, WM_SYSCOMMAND, SC_RESTORE, 0);
    RECT outer{};
    waitUntil([&] {
        GetWindowRect(app.window, &outer);
        return IsIconic(app.window) == FALSE && rectText(outer) == "799,361 321x357";
    });
    checkTrue("restored", IsIconic(app.window) == FALSE && IsWindowVisible(app.window));
    std::string restoredAt = rectText(outer);
    if (restoredAt != "799,361 321x357") {
        // Where the system had the monitor at that moment, to tell a window put back in the wrong
        // place from a monitor that was briefly the wrong size.
        MONITORINFO monitor{};
        monitor.cbSize = sizeof monitor;
        if (GetMonitorInfoW(MonitorFromWindow(app.window, MONITOR_DEFAULTTONEAREST), &monitor)) {
            restoredAt += " on a monitor of " + rectText(monitor.rcMonitor);
        }
    }
    checkText("restored in place", "799,361 321x357", restoredAt);
    waitUntil([&] { return app.focus() == app.edit; });
    checkTrue("restored: the focus returns to the edit box", app.focus() == app.edit);
    const long long whenRestored = secondsShown(textOf(app.edit));
    checkTrue("restored: the count goes on", waitForCount(app, whenRestored + 1) >= 0,
              "readout \"" + printable(textOf(app.edit)) + "\"");

    clickAt(framePoint(app.window, HTCLOSE));
    checkBits("exit code after the close box", 0, app.exitCode(kPatienceMs));
}

struct BoxContext {
    HWND text = nullptr;
    std::vector<HWND> buttons;
};

BOOL CALLBACK collectBoxChild(HWND hwnd, LPARAM lParam) {
    auto* box = reinterpret_cast<BoxContext*>(lParam);
    const std::wstring name = classOf(hwnd);
    if (_wcsicmp(name.c_str(), L"Button") == 0) {
        box->buttons.push_back(hwnd);
    } else if (_wcsicmp(name.c_str(), L"Static") == 0 && GetWindowTextLengthW(hwnd) > 0) {
        box->text = hwnd;
    }
    return TRUE;
}

// A build whose heap refuses a request in the third tick: the error box, no handler while it
// is up, and the failure exit code.
void scenarioRefusedHeap(const char* program) {
    App app;
    launch(app, program);
    click(app.start);
    if (waitForCount(app, 2) < 0) {
        giveUp("the first two ticks did not come");
    }
    HWND box = nullptr;
    if (!waitUntil([&] {
            box = topLevelOf(app.process.dwProcessId, L"#32770");
            return box != nullptr;
        })) {
        giveUp("no error box");
    }
    checkText("error box caption", kErrorCaption, textOf(box));
    checkTrue("error box has no owner", GetWindow(box, GW_OWNER) == nullptr);
    BoxContext parts;
    EnumChildWindows(box, collectBoxChild, reinterpret_cast<LPARAM>(&parts));
    checkValue("error box has one button", 1, static_cast<long long>(parts.buttons.size()));
    checkTrue("error box has its text", parts.text != nullptr);
    // 运行时出错!, 错误信息：分配 2 字节内存失败!, and the location line 0, 0.
    checkText("error box text",
              "\xd4\xcb\xd0\xd0\xca\xb1\xb3\xf6\xb4\xed!\r\n"
              "\r\n"
              "\xb4\xed\xce\xf3\xd0\xc5\xcf\xa2\xa3\xba"
              "\xb7\xd6\xc5\xe4 2 \xd7\xd6\xbd\xda\xc4\xda\xb4\xe6\xca\xa7\xb0\xdc!\r\n"
              "\r\n"
              "0, 0\r\n",
              parts.text != nullptr ? textOf(parts.text) : std::string());
    checkTrue("the main window stays up", IsWindowVisible(app.window) != FALSE);

    // While the box is up, ticks and clicks reach no handler: a click on the pause button would
    // otherwise change button 1's caption, and a tick the readout.
    click(app.pause);
    pause(2500);
    checkText("box up: the readout stands", readout(2), textOf(app.edit));
    checkText("box up: button 1 caption unchanged", kTimingCaption, textOf(app.start));
    checkTrue("box up: button 2 still enabled", IsWindowEnabled(app.pause) != FALSE);

    // The main window takes no input while the box is up, as behind any modal box; Esc aimed at
    // it and the close a window manager or another program sends leave it, and the box, where
    // they are: only the box's own button ends the report.
    checkTrue("box up: the main window is disabled", IsWindowEnabled(app.window) == FALSE);
    PostMessageW(app.edit, WM_KEYDOWN, VK_ESCAPE, 0x00010001);
    PostMessageW(app.edit, WM_KEYUP, VK_ESCAPE, static_cast<LPARAM>(0xC0010001));
    PostMessageW(app.window, WM_KEYDOWN, VK_ESCAPE, 0x00010001);
    PostMessageW(app.window, WM_SYSCOMMAND, SC_CLOSE, 0);
    PostMessageW(app.window, WM_CLOSE, 0, 0);
    pause(1500);
    checkTrue("box up: Esc and close leave the main window on screen",
              IsWindow(app.window) != FALSE && IsWindowVisible(app.window) != FALSE);
    checkTrue("box up: Esc and close leave the box", IsWindow(box) != FALSE);
    checkBits("box up: the process runs on", STILL_ACTIVE, app.exitCode(0));

    SetForegroundWindow(box);
    waitUntil([&] { return GetForegroundWindow() == box; });
    if (!parts.buttons.empty()) {
        click(parts.buttons.front());
    }
    checkBits("exit code after the report", 0xFFFFFFFFu, app.exitCode(kPatienceMs));
}

// What the executable carries: the icon, the manifest, the version, and no DLL of its own.
void scenarioResources(const char* program) {
    const std::wstring path = windowsPath(program);
    HMODULE image = LoadLibraryExW(path.c_str(), nullptr,
                                   LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    if (image == nullptr) {
        giveUp("cannot open " + std::string(program));
    }
    const auto resource = [&](const wchar_t* type, const wchar_t* name) -> std::string_view {
        HRSRC found = FindResourceW(image, name, type);
        if (found == nullptr) {
            return {};
        }
        const auto* data = static_cast<const char*>(LockResource(LoadResource(image, found)));
        return {data, SizeofResource(image, found)};
    };

    // The icon group: one 128 x 128 image of 32 bits per pixel.
    const std::string_view group = resource(MAKEINTRESOURCEW(14), L"DEFAULT_ICON"); // RT_GROUP_ICON
    checkTrue("DEFAULT_ICON present", group.size() >= 6 + 14);
    if (group.size() >= 6 + 14) {
        const auto* bytes = reinterpret_cast<const unsigned char*>(group.data());
        const int count = bytes[4] | (bytes[5] << 8);
        const int width = bytes[6] == 0 ? 256 : bytes[6];
        const int height = bytes[7] == 0 ? 256 : bytes[7];
        const int bits = bytes[6 + 6] | (bytes[6 + 7] << 8);
        checkText("DEFAULT_ICON image", "1 image, 128x128, 32 bits",
                  std::to_string(count) + " image, " + std::to_string(width) + "x" +
                      std::to_string(height) + ", " + std::to_string(bits) + " bits");
    }

    // The shell shows the first icon group: it has the sizes drawn for the shell.
    std::wstring firstGroup;
    EnumResourceNamesW(
        image, MAKEINTRESOURCEW(14),
        [](HMODULE, LPCWSTR, LPWSTR name, LONG_PTR found) -> BOOL {
            *reinterpret_cast<std::wstring*>(found) =
                IS_INTRESOURCE(name) ? L"#" + std::to_wstring(reinterpret_cast<ULONG_PTR>(name))
                                     : std::wstring(name);
            return FALSE;
        },
        reinterpret_cast<LONG_PTR>(&firstGroup));
    const std::string_view shellGroup = resource(MAKEINTRESOURCEW(14), firstGroup.c_str());
    std::string shellSizes;
    if (shellGroup.size() >= 6) {
        const auto* bytes = reinterpret_cast<const unsigned char*>(shellGroup.data());
        const int count = bytes[4] | (bytes[5] << 8);
        for (int i = 0; i < count && shellGroup.size() >= 6 + 14u * (i + 1); ++i) {
            const unsigned char* entry = bytes + 6 + 14 * i;
            const int bits = entry[6] | (entry[7] << 8);
            shellSizes +=
                std::to_string(entry[0] == 0 ? 256 : entry[0]) + "/" + std::to_string(bits) + " ";
        }
    }
    checkText("the shell's icon group (first): sizes/bits", "16/32 32/32 48/32 256/32 ",
              shellSizes);

    const std::string manifest(resource(MAKEINTRESOURCEW(24), MAKEINTRESOURCEW(1))); // RT_MANIFEST
    checkTrue("manifest selects common controls 6",
              manifest.find("Microsoft.Windows.Common-Controls") != std::string::npos &&
                  manifest.find("version=\"6.0.0.0\"") != std::string::npos);
    checkTrue("manifest leaves the code page alone",
              manifest.find("activeCodePage") == std::string::npos);
    const std::string_view version =
        resource(MAKEINTRESOURCEW(16), MAKEINTRESOURCEW(1)); // RT_VERSION
    checkTrue("version information present", !version.empty());
    // VS_FIXEDFILEINFO follows its signature; the file version's four parts, for the scripts that
    // compare it with the project's version.
    const std::size_t signature = version.find("\xbd\x04\xef\xfe");
    if (signature != std::string_view::npos && version.size() >= signature + 16) {
        DWORD ms = 0;
        DWORD ls = 0;
        std::memcpy(&ms, version.data() + signature + 8, 4);
        std::memcpy(&ls, version.data() + signature + 12, 4);
        std::printf("file version %lu.%lu.%lu.%lu\n", ms >> 16, ms & 0xffff, ls >> 16, ls & 0xffff);
    }
    FreeLibrary(image);

    // Imports: the system's DLLs only (the C++ run time is linked in).
    HMODULE mapped = LoadLibraryExW(path.c_str(), nullptr, DONT_RESOLVE_DLL_REFERENCES);
    if (mapped == nullptr) {
        giveUp("cannot map " + std::string(program));
    }
    const auto* base = reinterpret_cast<const unsigned char*>(mapped);
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& directory =
        nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    std::string imports;
    std::string foreign;
    for (const auto* d =
             reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + directory.VirtualAddress);
         directory.VirtualAddress != 0 && d->Name != 0; ++d) {
        std::string name = reinterpret_cast<const char*>(base + d->Name);
        std::transform(name.begin(), name.end(), name.begin(), [](char c) {
            return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        });
        imports += name + " ";
        if (name != "kernel32.dll" && name != "user32.dll" && name != "gdi32.dll" &&
            name != "msvcrt.dll" && name.rfind("api-ms-win-crt-", 0) != 0 &&
            name != "vcruntime140.dll" && name != "ucrtbase.dll") {
            foreign += name + " ";
        }
    }
    check(foreign.empty(), "imports only the system's DLLs", "none beyond the system's",
          foreign + "(all: " + imports + ")");
    checkValue("GUI subsystem", IMAGE_SUBSYSTEM_WINDOWS_GUI, nt->OptionalHeader.Subsystem);
    FreeLibrary(mapped);
}

// --- what a screen reader reads -----------------------------------------------------------------

// A COM reference, released when it goes.
template <class T> class Com {
  public:
    Com() = default;
    Com(const Com&) = delete;
    Com& operator=(const Com&) = delete;
    ~Com() {
        if (p_ != nullptr) {
            p_->Release();
        }
    }
    T** put() { return &p_; }
    T* operator->() const { return p_; }
    explicit operator bool() const { return p_ != nullptr; }

  private:
    T* p_ = nullptr;
};

std::string gbkOfBstr(BSTR text) {
    std::string gbk = text != nullptr ? gbkOf({text, SysStringLen(text)}) : std::string();
    SysFreeString(text);
    return gbk;
}

// The accessibility object of a control's client area, as a screen reader gets it from the
// control's window handle: across the process boundary, through WM_GETOBJECT, or the system's
// own object where the control does not answer that.
struct AccessibleControl {
    explicit AccessibleControl(HWND hwnd) {
        const HRESULT got = AccessibleObjectFromWindow(hwnd, static_cast<DWORD>(OBJID_CLIENT),
                                                       __uuidof(IAccessible),
                                                       reinterpret_cast<void**>(object.put()));
        if (FAILED(got) || !object) {
            giveUp("no accessibility object for the control (" + hex(static_cast<ULONG>(got)) +
                   ")");
        }
    }
    static VARIANT self() {
        VARIANT child{};
        child.vt = VT_I4;
        child.lVal = CHILDID_SELF;
        return child;
    }
    // The texts turned back into GBK; "" where the call answered none.
    std::string name() const {
        BSTR text = nullptr;
        return SUCCEEDED(object->get_accName(self(), &text)) ? gbkOfBstr(text) : "";
    }
    std::string value() const {
        BSTR text = nullptr;
        return SUCCEEDED(object->get_accValue(self(), &text)) ? gbkOfBstr(text) : "";
    }
    // The name as a late-bound client asks for it, through IDispatch.
    std::string dispatchedName() const {
        DISPPARAMS none{};
        VARIANT result{};
        if (FAILED(object->Invoke(DISPID_ACC_NAME, IID_NULL, LOCALE_USER_DEFAULT,
                                  DISPATCH_PROPERTYGET, &none, &result, nullptr, nullptr)) ||
            result.vt != VT_BSTR) {
            VariantClear(&result);
            return "";
        }
        return gbkOfBstr(result.bstrVal);
    }
    long role() const { return number(&IAccessible::get_accRole); }
    long state() const { return number(&IAccessible::get_accState); }

    Com<IAccessible> object;

  private:
    long number(HRESULT (STDMETHODCALLTYPE IAccessible::*get)(VARIANT, VARIANT*)) const {
        VARIANT answer{};
        const HRESULT got = (object.operator->()->*get)(self(), &answer);
        const long n = SUCCEEDED(got) && answer.vt == VT_I4 ? answer.lVal : -1;
        VariantClear(&answer);
        return n;
    }
};

// The readout and the buttons as a screen reader reads them through the window's accessibility
// objects: the readout by its component's name, 编辑框1, as on Linux, a read-only text whose
// value is the time shown and follows every tick; the buttons by their captions. One object of
// each is held throughout, as a screen reader holds the one that has the focus.
void scenarioAccessibility(const char* program) {
    if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {
        giveUp("COM cannot be started");
    }
    {
        App app;
        launch(app, program);
        const AccessibleControl readout(app.edit);
        const AccessibleControl start(app.start);
        const AccessibleControl pause(app.pause);

        constexpr std::string_view kReadoutName = "\xb1\xe0\xbc\xad\xbf\xf2"
                                                  "1"; // 编辑框1
        checkText("readout: name", kReadoutName, readout.name());
        checkText("readout: name through IDispatch", kReadoutName, readout.dispatchedName());
        checkValue("readout: role text", ROLE_SYSTEM_TEXT, readout.role());
        checkText("readout: value before the first tick", "", readout.value());
        const long state = readout.state();
        checkBits("readout: read-only, focusable, not unavailable",
                  STATE_SYSTEM_READONLY | STATE_SYSTEM_FOCUSABLE,
                  static_cast<unsigned long>(state) &
                      (STATE_SYSTEM_READONLY | STATE_SYSTEM_FOCUSABLE | STATE_SYSTEM_UNAVAILABLE));
        checkText("button 1: name", kStartCaption, start.name());
        checkText("button 2: name", kPauseCaption, pause.name());

        // Held at a count, twice, a tick or more apart: the value is the text shown each time.
        std::string before;
        for (const char* when : {"after the first ticks", "after more ticks"}) {
            const long long from = std::max(0LL, secondsShown(textOf(app.edit)));
            click(app.start);
            if (waitForCount(app, from + 1) < 0) {
                giveUp("the count never moved on from " + std::to_string(from));
            }
            click(app.pause);
            if (!waitUntil([&] { return !IsWindowEnabled(app.pause); })) {
                giveUp("a click on the pause button was not taken");
            }
            const std::string shown = textOf(app.edit);
            checkText(std::string("readout: value ") + when, shown, readout.value());
            checkTrue(std::string("readout: a new text ") + when, shown != before,
                      "\"" + printable(shown) + "\" again");
            before = shown;
        }
        checkText("readout: name unchanged", kReadoutName, readout.name());
        checkText("button 1: name follows its caption", kContinueCaption, start.name());
    }
    CoUninitialize();
}

// Under Wine: a program that cannot load the accessibility DLL goes on working, and its readout
// answers a screen reader's request as an EDIT of its own would, with nothing (the client then
// makes the system's object itself). The DLL is disabled for a copy of the program under a name
// of its own, through Wine's per-program settings, so that nothing else in the session is
// touched; the copy and the setting go at the end.
void scenarioAccessibilityWithoutOleacc(const char* program) {
    wchar_t temp[MAX_PATH];
    const DWORD length = GetTempPathW(MAX_PATH, temp);
    if (length == 0 || length >= MAX_PATH) {
        giveUp("no temporary directory");
    }
    const std::wstring name = L"velmora-without-oleacc.exe";
    const std::wstring copy = temp + name;
    const std::wstring settings = L"Software\\Wine\\AppDefaults\\" + name;
    if (!CopyFileW(windowsPath(program).c_str(), copy.c_str(), FALSE)) {
        giveUp("cannot copy the program to " + gbkOf(copy));
    }
    HKEY key = nullptr;
    const wchar_t disabled[] = L"disabled";
    if (RegCreateKeyExW(HKEY_CURRENT_USER, (settings + L"\\DllOverrides").c_str(), 0, nullptr, 0,
                        KEY_SET_VALUE, nullptr, &key, nullptr) != ERROR_SUCCESS ||
        RegSetValueExW(key, L"oleacc", 0, REG_SZ, reinterpret_cast<const BYTE*>(disabled),
                       sizeof disabled) != ERROR_SUCCESS) {
        giveUp("cannot disable oleacc for the copy");
    }
    RegCloseKey(key);
    struct CleanUp {
        const std::wstring& copy;
        const std::wstring& settings;
        ~CleanUp() {
            RegDeleteTreeW(HKEY_CURRENT_USER, settings.c_str());
            DeleteFileW(copy.c_str());
        }
    } cleanUp{copy, settings};
    {
        App app;
        launch(app, gbkOf(copy).c_str());
        DWORD_PTR answer = 1;
        const bool answered =
            SendMessageTimeoutW(app.edit, WM_GETOBJECT, 0, static_cast<LPARAM>(OBJID_CLIENT),
                                SMTO_NORMAL, kPatienceMs, &answer) != 0;
        checkTrue("readout: WM_GETOBJECT answered", answered);
        checkValue("readout: answered as the EDIT itself answers, with nothing", 0,
                   static_cast<long long>(answer));
        click(app.start);
        checkTrue("the count goes on", waitForCount(app, 1) >= 1,
                  "readout \"" + printable(textOf(app.edit)) + "\"");
        pressKey(VK_ESCAPE);
        checkBits("exit code after Esc", 0, app.exitCode(kPatienceMs));
    }
}

// The program as a user starts it after installing it: its window comes up with its title, its
// first tick arrives, and Esc ends it with exit code 0.
void scenarioInstalled(const char* program) {
    App app;
    launch(app, program);
    checkText("title", "Velmora", textOf(app.window));
    checkText("button 1 caption", kStartCaption, textOf(app.start));
    click(app.start);
    checkTrue("the first tick shows", waitForCount(app, 1) >= 0,
              "readout: " + printable(textOf(app.edit)));
    pressKey(VK_ESCAPE);
    checkBits("exit code after Esc", 0, app.exitCode(kPatienceMs));
}

// At 144 and 192 DPI (150 % and 200 %) the window is laid out as at 96 DPI, every place and size
// scaled: centred on the 1920 x 1080 screen by its 96-DPI measure (1280 x 720, 960 x 540), and its
// line of text that of the default GUI font at that DPI. The session runs at the DPI named by
// VELMORA_SCALED_DPI: a display's scale is the one the session started with (Windows takes a new
// one at the next sign-in, Wine with a fresh server), so tests/win32/scaled_test.sh sets it and
// starts the session afresh for each. The driver reads physical pixels (it is per-monitor aware
// itself).
void scenarioScaled(const char* program) {
    struct ScaleCase {
        UINT dpi;
        const char* outer;
        const char* start;
        const char* pause;
        const char* edit;
    };
    constexpr ScaleCase kCases[] = {
        {144, "719,272 482x536", "36,276 168x84", "264,276 168x84", "24,96 420x132"},
        {192, "638,182 642x714", "48,368 224x112", "352,368 224x112", "32,128 560x176"},
    };
    const char* asked = std::getenv("VELMORA_SCALED_DPI");
    const UINT dpi = asked != nullptr ? static_cast<UINT>(std::strtoul(asked, nullptr, 10)) : 0;
    const ScaleCase* c = nullptr;
    for (const ScaleCase& candidate : kCases) {
        if (candidate.dpi == dpi) {
            c = &candidate;
        }
    }
    if (c == nullptr) {
        giveUp("VELMORA_SCALED_DPI names no DPI of the table (144 or 192): " +
               std::string(asked != nullptr ? asked : "unset"));
    }
    const std::string at = " at " + std::to_string(c->dpi) + " DPI";
    SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
    checkTrue("the driver reads physical pixels",
              GetAwarenessFromDpiAwarenessContext(GetThreadDpiAwarenessContext()) ==
                  DPI_AWARENESS_PER_MONITOR_AWARE);
    if (GetDpiForSystem() != c->dpi) {
        giveUp("the session runs at " + std::to_string(GetDpiForSystem()) + " DPI, not" + at);
    }
    // The default GUI font's line at this DPI, as the driver's own stock font has it.
    int lineHeight = 0;
    if (HDC dc = GetDC(nullptr)) {
        const HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
        TEXTMETRICW metrics{};
        GetTextMetricsW(dc, &metrics);
        lineHeight = metrics.tmHeight;
        SelectObject(dc, old);
        ReleaseDC(nullptr, dc);
    }

    App app;
    launch(app, program);
    checkBits("the window's DPI" + at, c->dpi, GetDpiForWindow(app.window));
    RECT outer{};
    GetWindowRect(app.window, &outer);
    checkText("outer rectangle, scaled, centred" + at, c->outer, rectText(outer));
    checkText("button 1 place" + at, c->start, rectText(placeOf(app.start)));
    checkText("button 2 place" + at, c->pause, rectText(placeOf(app.pause)));
    checkText("edit box place" + at, c->edit, rectText(placeOf(app.edit)));
    RECT line{};
    GetClientRect(app.edit, &line);
    checkBits("the readout's line, the default GUI font's at this DPI" + at,
              static_cast<unsigned long>(lineHeight),
              static_cast<unsigned long>(line.bottom - line.top));
    click(app.start);
    checkTrue("a click at the scaled place starts the count" + at, waitForCount(app, 1) >= 0);
    pressKey(VK_ESCAPE);
    checkBits("exit code after Esc" + at, 0, app.exitCode(kPatienceMs));
}

// For scripts/screenshot-windows.sh: the program left running in one of its states, and the
// window's outer geometry printed as "window WxH+X+Y" for the screenshot's crop.
void show(const char* program, int ticks, bool paused) {
    App app;
    launch(app, program);
    if (ticks > 0) {
        click(app.start);
        if (waitForCount(app, ticks) < 0) {
            giveUp("the readout did not reach " + std::to_string(ticks) + " seconds");
        }
    }
    if (paused) {
        click(app.pause);
        waitUntil([&] { return !IsWindowEnabled(app.pause); });
    }
    pause(500); // the last repaint
    RECT r{};
    GetWindowRect(app.window, &r);
    std::printf("window %ldx%ld+%ld+%ld\n", r.right - r.left, r.bottom - r.top, r.left, r.top);
    app.detach();
}

void showIdle(const char* program) {
    show(program, 0, false);
}
void showRunning(const char* program) {
    show(program, 3, false);
}
void showPaused(const char* program) {
    show(program, 5, true);
}

// Not a test: the program left timing for VELMORA_SOAK_MINUTES (default 1) of real time, with
// its memory at the start and the end and its readout against the wall clock (bench/soak.sh).
void soak(const char* program) {
    const char* given = std::getenv("VELMORA_SOAK_MINUTES");
    const double minutes = given != nullptr ? std::atof(given) : 1.0;
    App app;
    launch(app, program);
    const auto memory = [&app] {
        PROCESS_MEMORY_COUNTERS_EX counters{};
        counters.cb = sizeof counters;
        GetProcessMemoryInfo(app.process.hProcess,
                             reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters),
                             sizeof counters);
        return std::pair{counters.WorkingSetSize / 1024, counters.PagefileUsage / 1024};
    };
    LARGE_INTEGER frequency{}, started{}, ended{};
    QueryPerformanceFrequency(&frequency);
    click(app.start);
    QueryPerformanceCounter(&started);
    pause(2000);
    const auto [setAtStart, privateAtStart] = memory();
    pause(static_cast<int>(minutes * 60000) - 2000);
    const std::string shown = textOf(app.edit);
    QueryPerformanceCounter(&ended);
    const auto [setAtEnd, privateAtEnd] = memory();
    // hh：mm：ss, the separators two bytes each.
    long long h = 0, m = 0, sec = 0;
    std::sscanf(shown.c_str(), "%lld\xa3\xba%lld\xa3\xba%lld", &h, &m, &sec);
    const double wall = static_cast<double>(ended.QuadPart - started.QuadPart) /
                        static_cast<double>(frequency.QuadPart);
    std::printf("windows  wall %.1f s  readout %lld s (%s)  behind by %.1f s\n", wall,
                h * 3600 + m * 60 + sec, printable(shown).c_str(),
                wall - static_cast<double>(h * 3600 + m * 60 + sec));
    std::printf("windows  working set %zu KiB -> %zu KiB, committed %zu KiB -> %zu KiB\n",
                setAtStart, setAtEnd, privateAtStart, privateAtEnd);
    clickAt(framePoint(app.window, HTCLOSE));
    std::printf("windows  exit code %lu\n", app.exitCode(10000));
}

struct Scenario {
    const char* name;
    void (*run)(const char* program);
};

constexpr Scenario kScenarios[] = {
    {"window", scenarioWindow},
    {"timing", scenarioTiming},
    {"keyboard", scenarioKeyboard},
    {"minimise", scenarioMinimise},
    {"refused-heap", scenarioRefusedHeap},
    {"resources", scenarioResources},
    {"installed", scenarioInstalled},
    {"accessibility", scenarioAccessibility},
    {"accessibility-without-oleacc", scenarioAccessibilityWithoutOleacc},
    {"scaled", scenarioScaled},
    {"show-idle", showIdle},
    {"show-running", showRunning},
    {"show-paused", showPaused},
    {"soak", soak},
};

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: velmora_driver SCENARIO PROGRAM.exe\n");
        return 2;
    }
    for (const Scenario& s : kScenarios) {
        if (std::strcmp(s.name, argv[1]) == 0) {
            try {
                s.run(argv[2]);
            } catch (const GiveUp& e) {
                ++failures;
                std::printf("FAIL %s\n", e.why.c_str());
            }
            std::printf("%s: %d failure(s)\n", s.name, failures);
            return failures == 0 ? 0 : 1;
        }
    }
    std::fprintf(stderr, "velmora_driver: no scenario named %s\n", argv[1]);
    return 2;
}
