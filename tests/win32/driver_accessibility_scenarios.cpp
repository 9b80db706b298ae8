// What a screen reader reads of the window, with the accessibility DLL and without it.
#include "driver_accessibility.h"
#include "driver_checks.h"
#include "driver_input.h"
#include "driver_launch.h"
#include "driver_scenarios.h"
#include "driver_screen.h"
#include "driver_wait.h"
#include "support/expected.h"
#include "support/readout.h"

#include <algorithm>
#include <string>
#include <string_view>

namespace driver {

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
        checkText("button 1: name", expected::kStart, start.name());
        checkText("button 2: name", expected::kPause, pause.name());

        // Held at a count, twice, a tick or more apart: the value is the text shown each time.
        std::string before;
        for (const char* when : {"after the first ticks", "after more ticks"}) {
            const long long from = std::max(0LL, readout::seconds(textOf(app.edit)));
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
        checkText("button 1: name follows its caption", expected::kContinue, start.name());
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

} // namespace driver
