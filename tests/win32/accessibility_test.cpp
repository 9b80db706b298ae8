// The Win32 back end in this process: each edit box answers a screen reader with its own
// component's name from the window description, whatever that name is, and only for its client
// area; the rest of what the system says of it (role, value, state) and of the other controls is
// the system's. The program's own window, read from another process, is the driver's
// accessibility scenario.
#include "in_process.h"
#include "runtime/runtime.h"
#include "runtime/testing.h"
#include "runtime/win32/win32_platform.h"

#include <ole2.h>
#include <oleacc.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

constexpr std::uint32_t kWindowId = 7;
constexpr std::uint32_t kReadout = 2, kNote = 3, kButton = 4;
constexpr const char kReadoutName[] = "\xb6\xc1\xca\xfd"; // 读数
constexpr const char kNoteName[] = "note";
const Entry kEntries[] = {
    {.id = 1, .kind = Kind::window, .width = 300, .height = 200, .flags = {.visible = true}},
    {.id = kReadout,
     .kind = Kind::editBox,
     .name = kReadoutName,
     .left = 10,
     .top = 10,
     .width = 200,
     .height = 30,
     .flags = {.visible = true, .tabStop = true},
     .editBox = {.content = "12:34"}},
    {.id = kNote,
     .kind = Kind::editBox,
     .name = kNoteName,
     .left = 10,
     .top = 50,
     .width = 200,
     .height = 30,
     .flags = {.visible = true, .tabStop = true},
     .editBox = {.content = ""}},
    {.id = kButton,
     .kind = Kind::button,
     .name = "\xb0\xb4\xc5\xa5\x31", // 按钮1
     .left = 10,
     .top = 90,
     .width = 100,
     .height = 30,
     .flags = {.visible = true, .tabStop = true},
     .button = {.caption = "Go"}},
};
const WindowDescription kData[] = {{.id = kWindowId, .entries = kEntries}};

std::wstring text(BSTR b) {
    std::wstring t = b != nullptr ? std::wstring(b, SysStringLen(b)) : std::wstring();
    SysFreeString(b);
    return t;
}

VARIANT self() {
    VARIANT v{};
    v.vt = VT_I4;
    v.lVal = CHILDID_SELF;
    return v;
}

// What a screen reader reads of one accessibility object of a control.
struct Read {
    HRESULT got = E_FAIL;
    std::wstring name;
    long role = -1;
    std::wstring value;
    long state = -1;
};

Read readObject(HWND hwnd, LONG objectId) {
    Read r;
    IAccessible* object = nullptr;
    r.got = AccessibleObjectFromWindow(hwnd, static_cast<DWORD>(objectId), __uuidof(IAccessible),
                                       reinterpret_cast<void**>(&object));
    if (FAILED(r.got) || object == nullptr) {
        return r;
    }
    BSTR b = nullptr;
    r.name = SUCCEEDED(object->get_accName(self(), &b)) ? text(b) : L"(failed)";
    VARIANT v{};
    if (SUCCEEDED(object->get_accRole(self(), &v)) && v.vt == VT_I4) {
        r.role = v.lVal;
    }
    VariantClear(&v);
    b = nullptr;
    r.value = SUCCEEDED(object->get_accValue(self(), &b)) ? text(b) : L"(failed)";
    if (SUCCEEDED(object->get_accState(self(), &v)) && v.vt == VT_I4) {
        r.state = v.lVal;
    }
    VariantClear(&v);
    object->Release();
    return r;
}

class Win32Accessibility : public InProcessWindow {
  protected:
    void SetUp() override {
        ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
        open(kWindowId, kData);
        ASSERT_NE(window, nullptr);
    }
    void TearDown() override {
        InProcessWindow::TearDown();
        CoUninitialize();
    }
    HWND control(std::uint32_t id) const { return GetDlgItem(window, static_cast<int>(id)); }
};

TEST_F(Win32Accessibility, EachEditBoxIsNamedByItsOwnComponentAndTheRestIsTheSystems) {
    struct Case {
        std::uint32_t id;
        const wchar_t* name;
        const wchar_t* value;
    };
    for (const Case& c : {Case{kReadout, L"\u8bfb\u6570", L"12:34"}, Case{kNote, L"note", L""}}) {
        SCOPED_TRACE(c.id);
        const Read r = readObject(control(c.id), OBJID_CLIENT);
        ASSERT_EQ(r.got, S_OK);
        EXPECT_EQ(r.name, c.name);
        EXPECT_EQ(r.role, ROLE_SYSTEM_TEXT);
        EXPECT_EQ(r.value, c.value);
        EXPECT_NE(r.state & STATE_SYSTEM_READONLY, 0);
    }
    // A text set later is read as it stands then.
    SetWindowTextW(control(kNote), L"later");
    EXPECT_EQ(readObject(control(kNote), OBJID_CLIENT).value, L"later");
    // The button keeps the name the system gives it: its caption.
    EXPECT_EQ(readObject(control(kButton), OBJID_CLIENT).name, L"Go");
}

TEST_F(Win32Accessibility, OnlyTheClientAreaIsAnsweredByTheEditBox) {
    const HWND readout = control(kReadout);
    // Every other object the system asks the control for is the control's own to answer (none of
    // them, for an EDIT): its frame, its caret, its scroll bars, a UI Automation provider.
    for (const LONG id : {OBJID_WINDOW, OBJID_CARET, OBJID_VSCROLL, OBJID_HSCROLL, LONG{-25}}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(SendMessageW(readout, WM_GETOBJECT, 0, static_cast<LPARAM>(id)), 0);
    }
    // The client area is answered with an object, which is taken here as a client takes it.
    const LRESULT reference =
        SendMessageW(readout, WM_GETOBJECT, 0, static_cast<LPARAM>(OBJID_CLIENT));
    ASSERT_GT(reference, 0);
    IAccessible* object = nullptr;
    ASSERT_EQ(
        ObjectFromLresult(reference, __uuidof(IAccessible), 0, reinterpret_cast<void**>(&object)),
        S_OK);
    BSTR name = nullptr;
    EXPECT_EQ(object->get_accName(self(), &name), S_OK);
    EXPECT_EQ(text(name), L"\u8bfb\u6570");
    object->Release();
}

} // namespace
