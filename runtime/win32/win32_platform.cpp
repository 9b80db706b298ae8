#include "runtime/win32/win32_platform.h"

#include "runtime/win32/win32_accessibility.h"
#include "runtime/win32/win32_edit_box.h"
#include "runtime/win32/win32_text.h"

#include <algorithm>
#include <chrono>

namespace rt::win32 {

namespace {

constexpr wchar_t kWindowClass[] = L"RuntimeWindow";
constexpr wchar_t kTimerClass[] = L"RuntimeTimer";
constexpr UINT_PTR kTimerId = 1000;

// The element an HWND of one of our classes, or one of our subclassed controls, was given at
// creation. Only our own window procedures read it: other windows of the thread (the error box,
// its controls) keep something else there.
template <class T> T* userData(HWND hwnd) {
    return reinterpret_cast<T*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
}

Key keyOf(WPARAM virtualKey) {
    switch (virtualKey) {
    case VK_TAB:
        return Key::tab;
    case VK_ESCAPE:
        return Key::escape;
    case VK_RETURN:
        return Key::enter;
    case VK_F1:
        return Key::f1;
    case VK_SPACE:
        return Key::space;
    default:
        return Key::other;
    }
}

Modifiers currentModifiers() {
    Modifiers m = kNoModifier;
    // The high bit of GetKeyState is the state as of the message being looked at.
    if (GetKeyState(VK_SHIFT) < 0) {
        m = static_cast<Modifiers>(m | kShift);
    }
    if (GetKeyState(VK_CONTROL) < 0) {
        m = static_cast<Modifiers>(m | kControl);
    }
    if (GetKeyState(VK_MENU) < 0) {
        m = static_cast<Modifiers>(m | kAlt);
    }
    return m;
}

DWORD windowStyleOf(const WindowLook& look) {
    DWORD style = WS_CLIPCHILDREN;
    if (look.titleBar) {
        style |= WS_CAPTION;
    } else {
        style |= WS_POPUP;
    }
    if (look.systemMenu) {
        style |= WS_SYSMENU;
    }
    if (look.minimizeBox) {
        style |= WS_MINIMIZEBOX;
    }
    if (look.maximizeBox) {
        style |= WS_MAXIMIZEBOX;
    }
    if (!look.fixedFrame) {
        style |= WS_THICKFRAME;
    }
    return style;
}

// GetDpiForWindow came with Windows 10 (1607); before it every window has the system DPI.
UINT dpiOfWindow(HWND hwnd, UINT fallback) {
    using GetDpiForWindowFn = UINT(WINAPI*)(HWND);
    static const auto getDpiForWindow =
        reinterpret_cast<GetDpiForWindowFn>(reinterpret_cast<void (*)()>(
            GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
    const UINT dpi = getDpiForWindow != nullptr ? getDpiForWindow(hwnd) : 0;
    return dpi != 0 ? dpi : fallback;
}

DWORD windowExStyleOf(const WindowLook& look) {
    DWORD exStyle = 0;
    if (look.alwaysOnTop) {
        exStyle |= WS_EX_TOPMOST;
    }
    if (!look.taskBarButton) {
        exStyle |= WS_EX_TOOLWINDOW;
    }
    return exStyle;
}

} // namespace

Win32Platform::Win32Platform(HINSTANCE instance) : instance_(instance) {
    QueryPerformanceFrequency(&frequency_);
    // The system DPI is the primary monitor's (as of sign-in), where the window opens.
    if (HDC dc = GetDC(nullptr)) {
        const int dpi = GetDeviceCaps(dc, LOGPIXELSY);
        systemDpi_ = dpi > 0 ? static_cast<UINT>(dpi) : kBaseDpi;
        ReleaseDC(nullptr, dc);
    }
    dpi_ = systemDpi_;
    useFontForDpi();
    // The image is one 128 x 128 picture; the system scales it to the two sizes a window uses
    // (32 and 16 at 96 DPI, more at higher settings).
    bigIcon_ = static_cast<HICON>(LoadImageW(instance_, L"DEFAULT_ICON", IMAGE_ICON,
                                             GetSystemMetrics(SM_CXICON),
                                             GetSystemMetrics(SM_CYICON), LR_DEFAULTCOLOR));
    smallIcon_ = static_cast<HICON>(LoadImageW(instance_, L"DEFAULT_ICON", IMAGE_ICON,
                                               GetSystemMetrics(SM_CXSMICON),
                                               GetSystemMetrics(SM_CYSMICON), LR_DEFAULTCOLOR));
}

// The stock DEFAULT_GUI_FONT is made for the system DPI; at any other DPI the same face is
// scaled to it.
void Win32Platform::useFontForDpi() {
    const auto stock = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    HFONT font = stock;
    if (dpi_ != systemDpi_) {
        LOGFONTW face{};
        if (GetObjectW(stock, sizeof face, &face) == sizeof face) {
            face.lfHeight =
                MulDiv(face.lfHeight, static_cast<int>(dpi_), static_cast<int>(systemDpi_));
            face.lfWidth =
                MulDiv(face.lfWidth, static_cast<int>(dpi_), static_cast<int>(systemDpi_));
            if (HFONT made = CreateFontIndirectW(&face)) {
                font = made;
            }
        }
    }
    if (font_ != nullptr && font_ != stock) {
        DeleteObject(font_); // its users have been handed the new one before this is called again
    }
    font_ = font;
    // An EDIT's line is exactly the height of its font's cell.
    if (HDC dc = GetDC(nullptr)) {
        const HGDIOBJ old = SelectObject(dc, font_);
        TEXTMETRICW metrics{};
        if (GetTextMetricsW(dc, &metrics)) {
            lineHeight_ = metrics.tmHeight;
        }
        SelectObject(dc, old);
        ReleaseDC(nullptr, dc);
    }
}

void Win32Platform::applyDpi(Element& window, UINT dpi, const RECT* suggested) {
    if (dpi == 0 || dpi == dpi_) {
        return;
    }
    const HFONT old = font_;
    const auto stock = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    font_ = nullptr; // kept alive until every control has the new one
    dpi_ = dpi;
    useFontForDpi();
    const UINT flags = SWP_NOZORDER | SWP_NOACTIVATE;
    if (suggested != nullptr) {
        SetWindowPos(window.hwnd, nullptr, suggested->left, suggested->top,
                     suggested->right - suggested->left, suggested->bottom - suggested->top, flags);
    } else {
        const Rect& r = window.place;
        SetWindowPos(window.hwnd, nullptr, scaled(r.left), scaled(r.top), scaled(r.width),
                     scaled(r.height), flags);
    }
    SendMessageW(window.hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
    for (auto& [id, e] : elements_) {
        if (e.window != window.id || e.hwnd == nullptr ||
            (e.kind != ElementKind::button && e.kind != ElementKind::editBox)) {
            continue;
        }
        const Rect& r = e.place;
        // The edit box measures its one line again (SWP_FRAMECHANGED) before it takes the font,
        // as at creation.
        SetWindowPos(e.hwnd, nullptr, scaled(r.left), scaled(r.top), scaled(r.width),
                     scaled(r.height), flags | SWP_FRAMECHANGED);
        SendMessageW(e.hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(font_), TRUE);
    }
    if (old != nullptr && old != stock) {
        DeleteObject(old);
    }
}

Win32Platform::~Win32Platform() {
    for (auto& [id, e] : elements_) {
        if (e.kind == ElementKind::window && e.hwnd != nullptr) {
            DestroyWindow(e.hwnd);
        }
    }
    if (classesRegistered_) {
        UnregisterClassW(kWindowClass, instance_);
        UnregisterClassW(kTimerClass, instance_);
    }
    if (bigIcon_ != nullptr) {
        DestroyIcon(bigIcon_);
    }
    if (smallIcon_ != nullptr) {
        DestroyIcon(smallIcon_);
    }
    if (font_ != static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT))) {
        DeleteObject(font_);
    }
}

bool Win32Platform::registerClasses() {
    if (classesRegistered_) {
        return true;
    }
    WNDCLASSEXW window{};
    window.cbSize = sizeof window;
    window.lpfnWndProc = windowProc;
    window.hInstance = instance_;
    window.hIcon = bigIcon_;
    window.hIconSm = smallIcon_;
    window.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    window.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1));
    window.lpszClassName = kWindowClass;
    if (RegisterClassExW(&window) == 0) {
        return false;
    }
    WNDCLASSEXW timer{};
    timer.cbSize = sizeof timer;
    timer.lpfnWndProc = timerProc;
    timer.hInstance = instance_;
    timer.lpszClassName = kTimerClass;
    if (RegisterClassExW(&timer) == 0) {
        UnregisterClassW(kWindowClass, instance_);
        return false;
    }
    classesRegistered_ = true;
    return true;
}

Win32Platform::Element* Win32Platform::find(ElementId id) {
    const auto it = elements_.find(id);
    return it != elements_.end() && it->second.hwnd != nullptr ? &it->second : nullptr;
}

Win32Platform::Element* Win32Platform::elementOfHwnd(HWND hwnd) {
    if (hwnd == nullptr) {
        return nullptr;
    }
    for (auto& [id, e] : elements_) {
        if (e.hwnd == hwnd) {
            return &e;
        }
    }
    return nullptr;
}

// The performance counter is monotonic, never follows the wall clock, and goes on counting
// while the machine sleeps, so the timers catch up with a sleep when the machine wakes.
ClockTime Win32Platform::now() {
    LARGE_INTEGER count{};
    QueryPerformanceCounter(&count);
    const long long ticks = count.QuadPart;
    const long long perSecond = frequency_.QuadPart;
    // Split so that the product cannot overflow however long the machine has been up.
    return ClockTime((ticks / perSecond) * 1'000'000'000LL +
                     (ticks % perSecond) * 1'000'000'000LL / perSecond) +
           clockShift_;
}

void Win32Platform::reportSystemFailure() {
    reportRuntimeError(nullptr, static_cast<std::int32_t>(GetLastError()), 0, 0);
}

// --- creation ------------------------------------------------------------------------------------

// Windows keeps the primary monitor's top-left corner at the desktop's origin, so the primary
// is the whole screen that the screen metrics give: in its own pixels, at the system DPI, and
// handed on at 96 DPI.
Rect Win32Platform::primaryScreen() {
    const int dpi = static_cast<int>(systemDpi_);
    return {0, 0, MulDiv(GetSystemMetrics(SM_CXSCREEN), kBaseDpi, dpi),
            MulDiv(GetSystemMetrics(SM_CYSCREEN), kBaseDpi, dpi)};
}

bool Win32Platform::createWindow(ElementId window, const WindowLook& look, Rect outer) {
    if (!registerClasses()) {
        return false;
    }
    Element& e = elements_[window];
    e = Element{
        .owner = this, .id = window, .kind = ElementKind::window, .window = window, .place = outer};
    // WM_NCCREATE stores &e in the new window and fills in e.hwnd.
    const HWND hwnd =
        CreateWindowExW(windowExStyleOf(look), kWindowClass, fromGbk(look.title).c_str(),
                        windowStyleOf(look), scaled(outer.left), scaled(outer.top),
                        scaled(outer.width), scaled(outer.height), nullptr, nullptr, instance_, &e);
    if (hwnd == nullptr) {
        elements_.erase(window);
        return false;
    }
    // The system DPI is out of date where the user changed the primary's scale since signing in.
    applyDpi(e, dpiOfWindow(hwnd, dpi_), nullptr);
    SendMessageW(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
    // The icons come with the window class and nowhere else: the title bar and the task bar
    // take them from there. Handing the same icons over again with WM_SETICON changes nothing
    // on screen, yet under Wine each one has the desktop's copy of both icons built and sent to
    // the display again, while the window is still on its way to the screen.
    return true;
}

bool Win32Platform::createControl(ElementId window, ElementId id, ElementKind kind,
                                  const wchar_t* className, DWORD style, DWORD exStyle, Rect place,
                                  std::string_view text) {
    Element* parent = find(window);
    if (parent == nullptr) {
        return false;
    }
    // Children are created hidden, each below the ones before it: list order is stacking order.
    const HWND hwnd =
        CreateWindowExW(exStyle, className, fromGbk(text).c_str(), style, scaled(place.left),
                        scaled(place.top), scaled(place.width), scaled(place.height), parent->hwnd,
                        reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), instance_, nullptr);
    if (hwnd == nullptr) {
        return false;
    }
    Element& e = elements_[id];
    e = Element{
        .owner = this, .id = id, .kind = kind, .window = window, .hwnd = hwnd, .place = place};
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&e));
    e.controlProc = reinterpret_cast<WNDPROC>(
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
    if (!createControl(window, button, ElementKind::button, L"BUTTON", style, 0, place, caption)) {
        return false;
    }
    SendMessageW(elements_[button].hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
    return true;
}

bool Win32Platform::createEditBox(ElementId window, ElementId edit, Rect place,
                                  std::string_view content, bool disabled) {
    DWORD style = WS_TABSTOP | WS_CHILD | WS_CLIPSIBLINGS | ES_AUTOHSCROLL | ES_READONLY;
    if (disabled) {
        style |= WS_DISABLED;
    }
    if (!createControl(window, edit, ElementKind::editBox, L"EDIT", style, WS_EX_CLIENTEDGE, place,
                       content)) {
        return false;
    }
    const HWND hwnd = elements_[edit].hwnd;
    // The client area was measured before our subclass saw WM_NCCALCSIZE; measure it again so
    // that it shrinks to the one centred line. The font comes after, since the control lays its
    // formatting rectangle out from the client area when it takes a font.
    SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                 SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    SendMessageW(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
    SendMessageW(hwnd, EM_LIMITTEXT, 0, 0); // 0: no limit of our own
    SendMessageW(hwnd, EM_SETSEL, 0, 0);
    SendMessageW(hwnd, EM_SCROLLCARET, 0, 0);
    return true;
}

bool Win32Platform::createTimer(ElementId window, ElementId timer) {
    Element* parent = find(window);
    if (parent == nullptr) {
        return false;
    }
    Element& e = elements_[timer];
    e = Element{.owner = this, .id = timer, .kind = ElementKind::timer, .window = window};
    // Never shown: it exists to receive its WM_TIMER and goes when the window goes.
    const HWND hwnd = CreateWindowExW(0, kTimerClass, L"", WS_CHILD, 0, 0, 0, 0, parent->hwnd,
                                      nullptr, instance_, &e);
    if (hwnd == nullptr) {
        elements_.erase(timer);
        return false;
    }
    return true;
}

// --- window management ---------------------------------------------------------------------------

Size Win32Platform::outerSize(ElementId window) {
    Element* e = find(window);
    RECT r{};
    if (e == nullptr || !GetWindowRect(e->hwnd, &r)) {
        return {};
    }
    return {unscaled(r.right - r.left), unscaled(r.bottom - r.top)};
}

void Win32Platform::setOuterRect(ElementId window, Rect outer) {
    if (Element* e = find(window)) {
        e->place = outer;
        SetWindowPos(e->hwnd, nullptr, scaled(outer.left), scaled(outer.top), scaled(outer.width),
                     scaled(outer.height), SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

void Win32Platform::showElement(ElementId element) {
    if (Element* e = find(element)) {
        ShowWindow(e->hwnd, SW_SHOWNA);
    }
}

void Win32Platform::showWindow(ElementId window) {
    if (Element* e = find(window)) {
        // Activates the window: WM_ACTIVATE reports it, and the core gives out the first focus.
        ShowWindow(e->hwnd, SW_SHOWNORMAL);
        UpdateWindow(e->hwnd);
    }
}

void Win32Platform::setEnabled(ElementId element, bool enabled) {
    if (Element* e = find(element)) {
        // A focused control that is disabled loses the focus to no one; keys then reach the
        // active window itself (as WM_SYSKEYDOWN), where the key filter still sees them.
        EnableWindow(e->hwnd, enabled ? TRUE : FALSE);
    }
}

void Win32Platform::setText(ElementId element, std::string_view gbk) {
    Element* e = find(element);
    if (e == nullptr) {
        return;
    }
    const std::wstring text = fromGbk(gbk);
    if (!gbk.empty() && text.empty()) {
        reportSystemFailure();
    }
    // WM_SETTEXT on an EDIT sends EN_UPDATE and EN_CHANGE to us; those are the platform's, and
    // the core raises the program's own content event itself.
    if (!SetWindowTextW(e->hwnd, text.c_str())) {
        reportSystemFailure();
    }
}

void Win32Platform::setFocus(ElementId element) {
    Element* e = find(element);
    if (e == nullptr) {
        return;
    }
    // The window itself: WM_SETFOCUS must not pass the focus on to a component this time.
    focusingWindowItself_ = e->kind == ElementKind::window;
    SetFocus(e->hwnd);
    focusingWindowItself_ = false;
}

ElementId Win32Platform::focusedElement(ElementId window) {
    const Element* e = elementOfHwnd(GetFocus());
    if (e == nullptr || e->kind == ElementKind::window || e->window != window) {
        return 0;
    }
    return e->id;
}

void Win32Platform::closeWindow(ElementId window) {
    if (Element* e = find(window)) {
        DestroyWindow(e->hwnd);
    }
}

// --- timers --------------------------------------------------------------------------------------

// WM_TIMER is low priority, coalesced and rounded to the system tick: it only wakes the core,
// which reads the clock and decides what has fallen due. SetTimer on a timer that is set already
// replaces it.
void Win32Platform::armTimer(ElementId timer, std::int64_t delayMs) {
    Element* e = find(timer);
    if (e == nullptr || e->kind != ElementKind::timer || e->hwnd == nullptr) {
        return;
    }
    const UINT elapse = static_cast<UINT>(
        std::clamp<std::int64_t>(delayMs, USER_TIMER_MINIMUM, USER_TIMER_MAXIMUM));
    if (SetTimer(e->hwnd, kTimerId, elapse, nullptr) == 0) {
        reportSystemFailure();
    }
    e->armed = true;
}

void Win32Platform::cancelTimer(ElementId timer) {
    Element* e = find(timer);
    if (e == nullptr || e->kind != ElementKind::timer || e->hwnd == nullptr) {
        return;
    }
    e->armed = false;
    KillTimer(e->hwnd, kTimerId);
}

void Win32Platform::onTimer(Element& timer) {
    if (!timer.armed) {
        KillTimer(timer.hwnd, kTimerId); // one that was already queued when it was cancelled
        return;
    }
    // SetTimer repeats; the core arms the next wake-up, or cancels, before it raises anything.
    timer.armed = false;
    input::timerExpired(timer.id);
}

// --- the loop, the keyboard and the end ----------------------------------------------------------

bool Win32Platform::filterKey(const MSG& message) {
    if (message.message != WM_KEYDOWN && message.message != WM_SYSKEYDOWN) {
        return false;
    }
    // The key goes to the focused control, or to the active window itself when none has the
    // focus; either way it is aimed at one of our elements or at none.
    Element* target = nullptr;
    for (HWND h = message.hwnd; h != nullptr && target == nullptr; h = GetParent(h)) {
        target = elementOfHwnd(h);
    }
    if (target == nullptr || target->kind == ElementKind::timer) {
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
    // No owner: the main window stays up. Without an owner nothing disables the program's
    // windows for the box, so that is done here: they take no mouse or key input while it is up,
    // as behind any modal box, and only the box's own button or close box ends its loop. The
    // timers are stopped, so that the box's loop dispatches no WM_TIMER to them (one already
    // queued finds its timer disarmed). Nothing enables them again: the process ends when the
    // box goes.
    reporting_ = true;
    for (auto& [id, e] : elements_) {
        if (e.kind == ElementKind::window && e.hwnd != nullptr) {
            EnableWindow(e.hwnd, FALSE);
        } else if (e.kind == ElementKind::timer && e.hwnd != nullptr) {
            e.armed = false;
            KillTimer(e.hwnd, kTimerId);
        }
    }
    MessageBoxW(nullptr, text, caption, MB_OK | MB_ICONERROR);
}

void Win32Platform::exitProcess(std::uint32_t code) {
    ExitProcess(code);
}

// --- window procedures ---------------------------------------------------------------------------

// The element a window of one of our classes belongs to. WM_NCCREATE hands it over with the
// creation parameters and it is kept in GWLP_USERDATA; messages before that one go to
// DefWindowProc, since the element is not known yet.
Win32Platform::Element* Win32Platform::elementOf(HWND hwnd, UINT message, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* e = static_cast<Element*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        e->hwnd = hwnd;
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(e));
    }
    return userData<Element>(hwnd);
}

LRESULT CALLBACK Win32Platform::windowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    Element* e = elementOf(hwnd, message, lParam);
    if (e == nullptr) {
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
    // No C++ exception may cross the system's frames back to DispatchMessage: a refused
    // allocation ends here, in the report. The same holds for the other two procedures.
    return guarded([&] { return e->owner->onWindowMessage(*e, message, wParam, lParam); });
}

LRESULT Win32Platform::onWindowMessage(Element& window, UINT message, WPARAM wParam,
                                       LPARAM lParam) {
    const HWND hwnd = window.hwnd;
    switch (message) {
    case WM_COMMAND:
        if (HIWORD(wParam) == BN_CLICKED) {
            const Element* button = elementOfHwnd(reinterpret_cast<HWND>(lParam));
            if (button != nullptr && button->kind == ElementKind::button) {
                input::click(button->id);
            }
            return 0;
        }
        break;
    case WM_CTLCOLORSTATIC: // a read-only EDIT asks with this one, not with WM_CTLCOLOREDIT
    case WM_CTLCOLOREDIT: {
        const HWND control = reinterpret_cast<HWND>(lParam);
        const Element* edit = elementOfHwnd(control);
        if (edit != nullptr && edit->kind == ElementKind::editBox && IsWindowEnabled(control)) {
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
        // A close that still arrives while the error box is up (from the window manager, or
        // another program): the window stays on screen until the box is dismissed.
        if (reporting_) {
            return 0;
        }
        break;
    case WM_DESTROY:
        // The children still exist here; they go right after.
        input::windowDestroyed(window.id);
        return 0;
    case WM_NCDESTROY:
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        window.hwnd = nullptr;
        break;
    default:
        break;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

LRESULT CALLBACK Win32Platform::timerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    Element* e = elementOf(hwnd, message, lParam);
    if (e != nullptr) {
        if (message == WM_TIMER && wParam == kTimerId) {
            guarded([e] { e->owner->onTimer(*e); });
            return 0;
        }
        if (message == WM_NCDESTROY) {
            SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
            e->hwnd = nullptr;
            e->armed = false;
        }
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

LRESULT CALLBACK Win32Platform::controlProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    Element* e = userData<Element>(hwnd);
    return guarded([&] { return e->owner->onControlMessage(*e, message, wParam, lParam); });
}

LRESULT Win32Platform::onControlMessage(Element& control, UINT message, WPARAM wParam,
                                        LPARAM lParam) {
    const HWND hwnd = control.hwnd;
    const WNDPROC inherited = control.controlProc;
    switch (message) {
    case WM_SETFOCUS:
    case WM_KILLFOCUS: {
        const LRESULT r = CallWindowProcW(inherited, hwnd, message, wParam, lParam);
        input::focusChanged(control.id, message == WM_SETFOCUS);
        return r;
    }
    case WM_NCCALCSIZE:
        if (control.kind == ElementKind::editBox) {
            const LRESULT r = CallWindowProcW(inherited, hwnd, message, wParam, lParam);
            RECT& client = wParam ? reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam)->rgrc[0]
                                  : *reinterpret_cast<RECT*>(lParam);
            edit_box::centreLine(client, lineHeight_);
            return r;
        }
        break;
    case WM_NCPAINT:
        if (control.kind == ElementKind::editBox) {
            const LRESULT r = CallWindowProcW(inherited, hwnd, message, wParam, lParam);
            edit_box::paintBands(control.hwnd);
            return r;
        }
        break;
    case WM_NCHITTEST:
        if (control.kind == ElementKind::editBox) {
            const LRESULT r = CallWindowProcW(inherited, hwnd, message, wParam, lParam);
            return edit_box::hitTest(control.hwnd, lParam, r);
        }
        break;
    case WM_GETOBJECT:
        // The readout's accessible name: the component's name, as on the other back ends.
        if (control.kind == ElementKind::editBox) {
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
