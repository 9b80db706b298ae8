// The core's one state, shared by the run time's own source files (core, build, input, schedule,
// heap, report) and by nothing else. It lives from the first call to the end of the process and
// is never destroyed; tests put it back as at process start with testing::resetRuntime.
//
// What each part means and when it changes:
// - platform: the back end, attached by the host entry point before programMain, and not owned.
// - descriptions: the program's window data, set once by initRuntime after it has been checked,
//   and dropped by endProgram.
// - windows: one per window built by loadStartupWindow, in the order built; a window stays in the
//   list once destroyed, with open cleared, so that an element never names another window.
//   Each keeps its components in list order, the window's own entry excluded, and the component
//   that had the focus when the window was deactivated (rememberedFocus, given back on
//   activation).
// - A component keeps what the program has written to it: disabled, a caption's or a content's
//   own copy (text), and for a timer its period, whether its platform timer is armed, how many
//   times it was armed (arming: a wake-up from an earlier arming raises nothing) and the
//   deadlines of the current arming (schedule).
// - elements: the identifiers handed to the back end, each naming a window or a component for
//   good, with its kind and its window (ElementId n is elements[n - 1]); it only grows.
// - exitRoutines: appended to by registerExitRoutine, run and emptied by endProgram, emptied
//   without running by the error report.
// - loopRunning: set when runMessageLoop is entered, never cleared; the last window's
//   destruction asks for the quit only while it is set.
// - phase: where the program is in its life (rt::Phase); the one place that knows it. Events
//   reach the program's handlers only while it is running: they are suspended while a window is
//   built, and for good from the start of the error report (which holds the program) and of
//   endProgram.
// - textDeferral and deferredTexts: raised while a catch-up raises many ticks back to back; the
//   elements whose text is shown once the catch-up is over.
// - the heap's live texts and its emergency reserve.
// What only tests need (their window data, an observer of events, a limit on the heap) is not
// here: runtime/test_seams.h, in the test build alone.
#pragma once

#include "runtime/platform.h"
#include "runtime/schedule.h"
#include "runtime/testing.h"
#include "runtime/window_description.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace rt::detail {

struct Component {
    const Entry* entry = nullptr;
    std::size_t listIndex = 0; // position in the description, the window being 0
    ElementId element = 0;
    bool disabled = false;
    std::int32_t period = 0;   // timers
    bool armed = false;        // timers: the platform timer is armed
    std::uint32_t arming = 0;  // timers: counts armings, so a wake-up knows whose it is
    PeriodicSchedule schedule; // timers: the deadlines of the current arming
    std::string text;          // the stored copy of a caption or content
};

// One element as the core handed it out; kept after the element is destroyed.
struct ElementRecord {
    ComponentRef component;
    Kind kind = Kind::window;
    ElementId window = 0; // the window element itself for a window
};

struct Window {
    const WindowDescription* description = nullptr;
    bool open = false;
    ElementId element = 0;
    std::vector<Component> components; // list order, the window entry excluded
    ElementId rememberedFocus = 0;     // kept across a deactivation
};

// The blocks handed out by allocText and not yet freed, and the reserve the error report gives
// back before it shows the box.
struct TextHeap {
    std::vector<void*> live;
    void* reserve = nullptr;
};

struct State {
    Platform* platform = nullptr; // reached through platform(), which insists on one
    bool initialised = false;
    std::span<const WindowDescription> descriptions; // loaded by initRuntime
    std::vector<Window> windows;                     // one per open or once-opened window
    std::vector<ElementRecord> elements; // ElementId n is elements[n - 1]; never shrinks
    std::vector<Routine> exitRoutines;
    bool loopRunning = false;
    Phase phase = Phase::loading;
    // While above 0, text writes are kept by the components and shown once at the end of a
    // catch-up (runtime/schedule.cpp); the elements whose text is waiting to be shown.
    std::uint32_t textDeferral = 0;
    std::vector<ElementId> deferredTexts;
    TextHeap heap;
};

State& state();

const WindowDescription* findDescription(std::uint32_t windowId);
// The record of an element handed out, or null for 0 and for identifiers never handed out.
const ElementRecord* recordOf(ElementId element);
Window* findOpenWindow(std::uint32_t windowId);
Window* windowOfElement(ElementId element);
// The component shown by an element, or null when the element is a window or unknown.
Component* componentOfElement(ElementId element, Window** window = nullptr);

// Whether events are kept from the program's handlers now: anywhere but in the running phase.
bool eventsSuspended();

// Delivers one event to the handler bound to it, unless events are suspended.
void deliver(const Window& window, const Component* component, Event event);

// Cancels the platform timer of every armed timer component of the window.
void cancelTimers(Window& window);
// Arms, re-arms or cancels a timer component's platform timer for a new period.
void applyPeriod(Component& timer, std::int32_t value);
// The platform timer of a timer element woke up: raises every expiry due by now.
void timerWokeUp(ElementId timer);
// Raises the expiries of every timer that fell due before now and whose wake-up has not come
// yet (the system ran it late), so that input that came after them is handled after them.
void catchUpTimers();

Component* findComponent(Window& window, std::uint32_t componentId);

// The error report is about to go up: from here on nothing of the program runs (runtime/input.cpp).
void holdProgram();

// The window has been destroyed, its components with it: their timers are cancelled, and the
// quit request goes out once no window is left while the loop runs.
void windowGone(Window& window);

// Tab stops of a window in tab order.
std::vector<const Component*> tabStops(const Window& window);

// The texts of the run time's own messages.
namespace msg {
inline constexpr ConstText kErrorBoxCaption = "\xb4\xed\xce\xf3"; // 错误
inline constexpr ConstText kRuntimeError =
    "\xd4\xcb\xd0\xd0\xca\xb1\xb3\xf6\xb4\xed!"; // 运行时出错!
inline constexpr ConstText kErrorCode = "\xb4\xed\xce\xf3\xb4\xfa\xc2\xeb\xa3\xba"; // 错误代码：
inline constexpr ConstText kErrorMessage = "\xb4\xed\xce\xf3\xd0\xc5\xcf\xa2\xa3\xba"; // 错误信息：
// 未找到所指定的窗口
inline constexpr ConstText kNoSuchWindow =
    "\xce\xb4\xd5\xd2\xb5\xbd\xcb\xf9\xd6\xb8\xb6\xa8\xb5\xc4\xb4\xb0\xbf\xda";
// 未找到所指定的窗口组件
inline constexpr ConstText kNoSuchComponent =
    "\xce\xb4\xd5\xd2\xb5\xbd\xcb\xf9\xd6\xb8\xb6\xa8\xb5\xc4\xb4\xb0\xbf\xda\xd7\xe9\xbc\xfe";
// 载入窗口模板数据段出错!
inline constexpr ConstText kBadWindowData =
    "\xd4\xd8\xc8\xeb\xb4\xb0\xbf\xda\xc4\xa3\xb0\xe5\xca\xfd\xbe\xdd\xb6\xce\xb3\xf6\xb4\xed!";
// 载入启动窗口失败
inline constexpr ConstText kStartupWindowFailed =
    "\xd4\xd8\xc8\xeb\xc6\xf4\xb6\xaf\xb4\xb0\xbf\xda\xca\xa7\xb0\xdc";
// 分配 %d 字节内存失败! (split where the number goes)
inline constexpr ConstText kAllocFailedBefore = "\xb7\xd6\xc5\xe4 ";
inline constexpr ConstText kAllocFailedAfter = " \xd7\xd6\xbd\xda\xc4\xda\xb4\xe6\xca\xa7\xb0\xdc!";
// 未载入欲访问窗口组件所在的窗口
inline constexpr ConstText kWindowNotLoaded =
    "\xce\xb4\xd4\xd8\xc8\xeb\xd3\xfb\xb7\xc3\xce\xca\xb4\xb0\xbf\xda\xd7\xe9\xbc\xfe\xcb\xf9\xd4"
    "\xda\xb5\xc4\xb4\xb0\xbf\xda";
// 修改组件属性时发现指定窗口尚未载入
inline constexpr ConstText kElementMissing =
    "\xd0\xde\xb8\xc4\xd7\xe9\xbc\xfe\xca\xf4\xd0\xd4\xca\xb1\xb7\xa2\xcf\xd6\xd6\xb8\xb6\xa8\xb4"
    "\xb0\xbf\xda\xc9\xd0\xce\xb4\xd4\xd8\xc8\xeb";
// 组件没有所指定的属性 (a property the component's kind does not have)
inline constexpr ConstText kNoSuchProperty =
    "\xd7\xe9\xbc\xfe\xc3\xbb\xd3\xd0\xcb\xf9\xd6\xb8\xb6\xa8\xb5\xc4\xca\xf4\xd0\xd4";
} // namespace msg

// The allocator's side (allocation.cpp): notes the size of a request operator new had to refuse.
void noteRefusedRequest(std::size_t bytes);
void forgetRefusedRequest();
// Reports a refused request of byteCount bytes ("分配 %d 字节内存失败!") and ends the program.
[[noreturn]] void refuseRequest(std::int32_t byteCount);

// The heap keeps a reserve that the error report hands back to the system before it shows the
// box, so that a refused request still leaves room to say so.
void reserveEmergencyMemory();
void releaseEmergencyMemory();

} // namespace rt::detail
