// The window as it opens and as it draws, the executable as it is shipped, the program started
// as a user starts it after installing it, and the window at higher DPIs.
#include "driver_checks.h"
#include "driver_input.h"
#include "driver_launch.h"
#include "driver_scenarios.h"
#include "driver_screen.h"
#include "driver_wait.h"
#include "support/expected.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace driver {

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
         {ButtonCase{"button 1", app.start, "24,184 112x56", expected::kStart},
          ButtonCase{"button 2", app.pause, "176,184 112x56", expected::kPause}}) {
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

// The program as a user starts it after installing it: its window comes up with its title, its
// first tick arrives, and Esc ends it with exit code 0.
void scenarioInstalled(const char* program) {
    App app;
    launch(app, program);
    checkText("title", "Velmora", textOf(app.window));
    checkText("button 1 caption", expected::kStart, textOf(app.start));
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

} // namespace driver
