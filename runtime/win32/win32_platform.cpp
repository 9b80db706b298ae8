#include "runtime/win32/win32_platform.h"

#include "runtime/win32/win32_accessibility.h"
#include "runtime/win32/win32_edit_box.h"
#include "runtime/win32/win32_keys.h"
#include "runtime/win32/win32_text.h"

namespace rt::win32 {

namespace {

// The native side an HWND of one of our classes, or one of our subclassed controls, was given at
// creation. Only our own window procedures read it: other windows of the thread (the error box,
// its controls) keep something else there.
template <class T> T* userData(HWND hwnd) {
    return reinterpret_cast<T*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
}

} // namespace

Win32Platform::Win32Platform(HINSTANCE instance)
    : instance_(instance), systemFont_(systemDpi()), icons_(instance), classes_(instance) {}

Win32Platform::~Win32Platform() {
    for (auto& [id, native] : elements_) {
        if (kindOf(id) == Kind::window && native.hwnd != nullptr) {
            DestroyWindow(native.hwnd);
        }
    }
}

Win32Platform::Native* Win32Platform::find(ElementId id) {
    const auto it = elements_.find(id);
    return it != elements_.end() && it->second.hwnd != nullptr ? &it->second : nullptr;
}

Win32Platform::Native* Win32Platform::nativeOfHwnd(HWND hwnd) {
    if (hwnd == nullptr) {
        return nullptr;
    }
    for (auto& [id, native] : elements_) {
        if (native.hwnd == hwnd) {
            return &native;
        }
    }
    return nullptr;
}

const DpiFont& Win32Platform::fontOf(ElementId element) {
    const auto it = elements_.find(windowOf(element));
    return it != elements_.end() && it->second.font != nullptr ? *it->second.font : systemFont_;
}

void Win32Platform::applyDpi(Native& window, UINT dpi, const RECT* suggested) {
    if (dpi == 0 || dpi == fontOf(window.id).dpi()) {
        return;
    }
    // The old font stays alive until every control has the new one.
    std::unique_ptr<DpiFont> old = std::move(window.font);
    window.font = std::make_unique<DpiFont>(dpi);
    const DpiFont& font = *window.font;
    rescaleWindow(window.hwnd, window.place, suggested, font);
    for (auto& [id, native] : elements_) {
        const std::optional<Kind> kind = kindOf(id);
        if (windowOf(id) == window.id && native.hwnd != nullptr &&
            (kind == Kind::button || kind == Kind::editBox)) {
            rescaleControl(native.hwnd, native.place, font);
        }
    }
}

ClockTime Win32Platform::now() {
    return clock_.now() + clockShift_;
}

void Win32Platform::reportSystemFailure() {
    reportRuntimeError(nullptr, static_cast<std::int32_t>(GetLastError()), 0, 0);
}

// --- creation ------------------------------------------------------------------------------------

Rect Win32Platform::primaryScreen() {
    return win32::primaryScreen(systemFont_);
}

bool Win32Platform::createWindow(ElementId window, const WindowLook& look, Rect outer) {
    if (!classes_.registerOnce(windowProc, timerProc, icons_.bigIcon(), icons_.smallIcon())) {
        return false;
    }
    Native& native = elements_[window];
    native = Native{.owner = this, .id = window, .place = outer};
    // WM_NCCREATE stores &native in the new window and fills in its hwnd. The window opens on
    // the primary monitor, at the system DPI as far as anyone knows yet.
    const Pixels at = systemFont_.scaled(outer);
    const HWND hwnd = CreateWindowExW(windowExStyleOf(look), kWindowClass,
                                      fromGbk(look.title).c_str(), windowStyleOf(look), at.x, at.y,
                                      at.width, at.height, nullptr, nullptr, instance_, &native);
    if (hwnd == nullptr) {
        elements_.erase(window);
        return false;
    }
    // The system DPI is out of date where the user changed the primary's scale since signing in.
    const UINT dpi = dpiOfWindow(hwnd);
    if (dpi != systemFont_.dpi()) {
        applyDpi(native, dpi, nullptr);
    } else {
        native.font = std::make_unique<DpiFont>(dpi);
    }
    setFont(hwnd, *native.font, false);
    return true;
}

bool Win32Platform::createControl(ElementId window, ElementId id, const wchar_t* className,
                                  DWORD style, DWORD exStyle, Rect place, std::string_view text) {
    Native* parent = find(window);
    if (parent == nullptr) {
        return false;
    }
    const Pixels at = fontOf(window).scaled(place);
    // Children are created hidden, each below the ones before it: list order is stacking order.
    const HWND hwnd = CreateWindowExW(
        exStyle, className, fromGbk(text).c_str(), style, at.x, at.y, at.width, at.height,
        parent->hwnd, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), instance_, nullptr);
    if (hwnd == nullptr) {
        return false;
    }
    Native& native = elements_[id];
    native = Native{.owner = this, .id = id, .hwnd = hwnd, .place = place};
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&native));
    native.controlProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(controlProc)));
    return true;
}

bool Win32Platform::createButton(ElementId window, ElementId button, Rect place,
                                 std::string_view caption, bool disabled) {
    DWORD style = BS_PUSHBUTTON | BS_CENTER | BS_VCENTER | BS_MULTILINE | WS_TABSTOP | WS_CHILD |
                  WS_CLIPSIBLINGS;
    if (disabled) {
        style |= WS_DISABLED;
    }
    if (!createControl(window, button, L"BUTTON", style, 0, place, caption)) {
        return false;
    }
    setFont(elements_[button].hwnd, fontOf(window), false);
    return true;
}

bool Win32Platform::createEditBox(ElementId window, ElementId edit, Rect place,
                                  std::string_view content, bool disabled) {
    DWORD style = WS_TABSTOP | WS_CHILD | WS_CLIPSIBLINGS | ES_AUTOHSCROLL | ES_READONLY;
    if (disabled) {
        style |= WS_DISABLED;
    }
    if (!createControl(window, edit, L"EDIT", style, WS_EX_CLIENTEDGE, place, content)) {
        return false;
    }
    const HWND hwnd = elements_[edit].hwnd;
    // The client area was measured before our subclass saw WM_NCCALCSIZE; measure it again so
    // that it shrinks to the one centred line. The font comes after, since the control lays its
    // formatting rectangle out from the client area when it takes a font.
    SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                 SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    setFont(hwnd, fontOf(window), false);
    SendMessageW(hwnd, EM_LIMITTEXT, 0, 0); // 0: no limit of our own
    SendMessageW(hwnd, EM_SETSEL, 0, 0);
    SendMessageW(hwnd, EM_SCROLLCARET, 0, 0);
    return true;
}

bool Win32Platform::createTimer(ElementId window, ElementId timer) {
    Native* parent = find(window);
    if (parent == nullptr) {
        return false;
    }
    Native& native = elements_[timer];
    native = Native{.owner = this, .id = timer};
    // Never shown: it exists to receive its WM_TIMER and goes when the window goes.
    const HWND hwnd = CreateWindowExW(0, kTimerClass, L"", WS_CHILD, 0, 0, 0, 0, parent->hwnd,
                                      nullptr, instance_, &native);
    if (hwnd == nullptr) {
        elements_.erase(timer);
        return false;
    }
    return true;
}

// --- window management ---------------------------------------------------------------------------

Size Win32Platform::outerSize(ElementId window) {
    Native* native = find(window);
    return native != nullptr ? outerSizeAt(native->hwnd, fontOf(window)) : Size{};
}

void Win32Platform::setOuterRect(ElementId window, Rect outer) {
    if (Native* native = find(window)) {
        native->place = outer;
        placeAt(native->hwnd, fontOf(window), outer, SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

void Win32Platform::showElement(ElementId element) {
    if (Native* native = find(element)) {
        ShowWindow(native->hwnd, SW_SHOWNA);
    }
}

void Win32Platform::showWindow(ElementId window) {
    if (Native* native = find(window)) {
        // Activates the window: WM_ACTIVATE reports it, and the core gives out the first focus.
        ShowWindow(native->hwnd, SW_SHOWNORMAL);
        UpdateWindow(native->hwnd);
    }
}

void Win32Platform::setEnabled(ElementId element, bool enabled) {
    if (Native* native = find(element)) {
        // A focused control that is disabled loses the focus to no one; keys then reach the
        // active window itself (as WM_SYSKEYDOWN), where the key filter still sees them.
        EnableWindow(native->hwnd, enabled ? TRUE : FALSE);
    }
}

void Win32Platform::setText(ElementId element, std::string_view gbk) {
    Native* native = find(element);
    if (native == nullptr) {
        return;
    }
    const std::wstring text = fromGbk(gbk);
    if (!gbk.empty() && text.empty()) {
        reportSystemFailure();
    }
    // WM_SETTEXT on an EDIT sends EN_UPDATE and EN_CHANGE to us; those are the platform's, and
    // the core raises the program's own content event itself.
    if (!SetWindowTextW(native->hwnd, text.c_str())) {
        reportSystemFailure();
    }
}

void Win32Platform::setFocus(ElementId element) {
    Native* native = find(element);
    if (native == nullptr) {
        return;
    }
    // The window itself: WM_SETFOCUS must not pass the focus on to a component this time.
    focusingWindowItself_ = kindOf(element) == Kind::window;
    SetFocus(native->hwnd);
    focusingWindowItself_ = false;
}

ElementId Win32Platform::focusedElement(ElementId window) {
    const Native* native = nativeOfHwnd(GetFocus());
    if (native == nullptr || native->id == window || windowOf(native->id) != window) {
        return 0;
    }
    return native->id;
}

void Win32Platform::closeWindow(ElementId window) {
    if (Native* native = find(window)) {
        DestroyWindow(native->hwnd);
    }
}

// --- timers --------------------------------------------------------------------------------------

void Win32Platform::armTimer(ElementId timer, std::int64_t delayMs) {
    Native* native = find(timer);
    if (native != nullptr && !armWakeUp(native->hwnd, delayMs)) {
        reportSystemFailure();
    }
}

void Win32Platform::cancelTimer(ElementId timer) {
    if (Native* native = find(timer)) {
        stopWakeUp(native->hwnd);
    }
}

// --- the loop, the keyboard and the end ----------------------------------------------------------

bool Win32Platform::filterKey(const MSG& message) {
    if (message.message != WM_KEYDOWN && message.message != WM_SYSKEYDOWN) {
        return false;
    }
    // The key goes to the focused control, or to the active window itself when none has the
    // focus; either way it is aimed at one of our elements or at none.
    const Native* target = nullptr;
    for (HWND h = message.hwnd; h != nullptr && target == nullptr; h = GetParent(h)) {
        target = nativeOfHwnd(h);
    }
    if (target == nullptr || kindOf(target->id) == Kind::timer) {
        return false;
    }
    return input::key(target->id, keyOf(message.wParam), currentModifiers());
}

void Win32Platform::runLoop() {
    // No IsDialogMessage: Tab, Esc and Enter are the core's, applied before a control sees them.
    MSG message;
    BOOL got;
    while ((got = GetMessageW(&message, nullptr, 0, 0)) > 0) {
        if (guarded([&] { return filterKey(message); })) {
            continue;
        }
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    if (got == -1) {
        reportSystemFailure();
    }
}

void Win32Platform::postQuit(std::int32_t code) {
    PostQuitMessage(code);
}

void Win32Platform::showErrorBox(ConstText gbkCaption, ConstText gbkText) {
    // Static storage: the report may be about a heap that has just refused a request. The core's
    // report is at most 4095 bytes, and no GBK byte sequence widens to more UTF-16 units.
    static wchar_t text[4096];
    static wchar_t caption[64];
    fromGbkInto(gbkText, text);
    fromGbkInto(gbkCaption, caption);
    // No owner: the main window stays up. Task-modal, so the system disables the thread's
    // windows while the box is up, as behind any modal box, and only the box's own button or
    // close box ends its loop. The core holds the program meanwhile (its timers are cancelled,
    // and whatever still comes up gets through to nothing).
    MessageBoxW(nullptr, text, caption, MB_OK | MB_ICONERROR | MB_TASKMODAL);
}

void Win32Platform::exitProcess(std::uint32_t code) {
    ExitProcess(code);
}

// --- window procedures ---------------------------------------------------------------------------

// The native side of a window of one of our classes. WM_NCCREATE hands it over with the creation
// parameters and it is kept in GWLP_USERDATA; messages before that one go to DefWindowProc, since
// the element is not known yet.
Win32Platform::Native* Win32Platform::nativeOf(HWND hwnd, UINT message, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* native =
            static_cast<Native*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        native->hwnd = hwnd;
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(native));
    }
    return userData<Native>(hwnd);
}

LRESULT CALLBACK Win32Platform::windowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    Native* native = nativeOf(hwnd, message, lParam);
    if (native == nullptr) {
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
    // No C++ exception may cross the system's frames back to DispatchMessage: a refused
    // allocation ends here, in the report. The same holds for the other two procedures.
    return guarded(
        [&] { return native->owner->onWindowMessage(*native, message, wParam, lParam); });
}

LRESULT Win32Platform::onWindowMessage(Native& window, UINT message, WPARAM wParam, LPARAM lParam) {
    const HWND hwnd = window.hwnd;
    switch (message) {
    case WM_COMMAND:
        if (HIWORD(wParam) == BN_CLICKED) {
            const Native* button = nativeOfHwnd(reinterpret_cast<HWND>(lParam));
            if (button != nullptr && kindOf(button->id) == Kind::button) {
                input::click(button->id);
            }
            return 0;
        }
        break;
    case WM_CTLCOLORSTATIC: // a read-only EDIT asks with this one, not with WM_CTLCOLOREDIT
    case WM_CTLCOLOREDIT: {
        const HWND control = reinterpret_cast<HWND>(lParam);
        const Native* edit = nativeOfHwnd(control);
        if (edit != nullptr && kindOf(edit->id) == Kind::editBox && IsWindowEnabled(control)) {
            const HDC dc = reinterpret_cast<HDC>(wParam);
            SetTextColor(dc, RGB(0, 0, 0));
            SetBkColor(dc, RGB(255, 255, 255));
            return reinterpret_cast<LRESULT>(GetStockObject(WHITE_BRUSH));
        }
        break;
    }
    case WM_ACTIVATE:
        // Handled here rather than by DefWindowProc, which would put the focus on the window
        // itself: the core decides where it goes.
        if (LOWORD(wParam) == WA_INACTIVE) {
            input::windowDeactivated(window.id);
        } else if (HIWORD(wParam) == 0) { // not while minimised
            input::windowActivated(window.id);
        }
        return 0;
    case WM_SETFOCUS:
        // The window itself got the focus (restored from the task bar, say): pass it on as the
        // core wants, exactly as on activation; unless the core gave it to the window so that no
        // component has it.
        if (!focusingWindowItself_) {
            input::windowActivated(window.id);
        }
        return 0;
    case WM_DPICHANGED:
        // Moved to a monitor of another DPI (or that monitor's scale changed).
        applyDpi(window, HIWORD(wParam), reinterpret_cast<const RECT*>(lParam));
        return 0;
    case WM_CLOSE:
        // The close box, the system menu, Alt+F4, or another program: the core says whether it
        // goes ahead (not while the error box is up).
        if (!input::closeRequested(window.id)) {
            return 0;
        }
        break;
    case WM_DESTROY:
        // The children still exist here; they go right after.
        input::windowDestroyed(window.id);
        return 0;
    case WM_NCDESTROY:
        // The children are gone by now, so nothing uses the window's font any more.
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        window.hwnd = nullptr;
        window.font.reset();
        break;
    default:
        break;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

LRESULT CALLBACK Win32Platform::timerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    Native* native = nativeOf(hwnd, message, lParam);
    if (native != nullptr) {
        if (message == WM_TIMER && wParam == kTimerId) {
            // One wake-up per arming: the core arms the next one, or none.
            stopWakeUp(hwnd);
            guarded([native] { input::timerExpired(native->id); });
            return 0;
        }
        if (message == WM_NCDESTROY) {
            SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
            native->hwnd = nullptr;
        }
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

LRESULT CALLBACK Win32Platform::controlProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    Native* native = userData<Native>(hwnd);
    return guarded(
        [&] { return native->owner->onControlMessage(*native, message, wParam, lParam); });
}

LRESULT Win32Platform::onControlMessage(Native& control, UINT message, WPARAM wParam,
                                        LPARAM lParam) {
    const HWND hwnd = control.hwnd;
    const WNDPROC inherited = control.controlProc;
    const bool editBox = kindOf(control.id) == Kind::editBox;
    switch (message) {
    case WM_SETFOCUS:
    case WM_KILLFOCUS: {
        const LRESULT r = CallWindowProcW(inherited, hwnd, message, wParam, lParam);
        input::focusChanged(control.id, message == WM_SETFOCUS);
        return r;
    }
    case WM_NCCALCSIZE:
        if (editBox) {
            const LRESULT r = CallWindowProcW(inherited, hwnd, message, wParam, lParam);
            RECT& client = wParam ? reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam)->rgrc[0]
                                  : *reinterpret_cast<RECT*>(lParam);
            edit_box::centreLine(client, fontOf(control.id).lineHeight());
            return r;
        }
        break;
    case WM_NCPAINT:
        if (editBox) {
            const LRESULT r = CallWindowProcW(inherited, hwnd, message, wParam, lParam);
            edit_box::paintBands(control.hwnd);
            return r;
        }
        break;
    case WM_NCHITTEST:
        if (editBox) {
            const LRESULT r = CallWindowProcW(inherited, hwnd, message, wParam, lParam);
            return edit_box::hitTest(control.hwnd, lParam, r);
        }
        break;
    case WM_GETOBJECT:
        // The readout's accessible name: the component's name, as on the other back ends.
        if (editBox) {
            if (const LRESULT r = accessibility::namedClientObject(hwnd, wParam, lParam,
                                                                   fromGbk(nameOf(control.id)))) {
                return r;
            }
        }
        break;
    case WM_NCDESTROY: {
        control.hwnd = nullptr;
        SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(inherited));
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        return CallWindowProcW(inherited, hwnd, message, wParam, lParam);
    }
    default:
        break;
    }
    return CallWindowProcW(inherited, hwnd, message, wParam, lParam);
}

} // namespace rt::win32
