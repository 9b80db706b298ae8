// The core's rules on the simulated platform: timer periods, property writes and their failures,
// event delivery, window placement, the loop and the exit routines.
#include "support/sim_fixture.h"

#include "runtime/window_description.h"

using namespace velmora_test;
using rt::sim::Call;
using rt::sim::Op;

namespace {

// A window of our own, so the rules are seen without the program's handlers in the way.
int ticks = 0;
int clicks = 0;
void countTick() {
    ++ticks;
}
void countClick() {
    ++clicks;
}

constexpr std::uint32_t kTestWindowId = 9;
constexpr ComponentRef kTimer{kTestWindowId, 3};
constexpr ComponentRef kButton{kTestWindowId, 4};
constexpr ComponentRef kEdit{kTestWindowId, 5};
constexpr ComponentRef kTestWindow{kTestWindowId, 0};

constexpr EventBinding kTickBinding[] = {{Event::tick, countTick}};
constexpr EventBinding kClickBinding[] = {{Event::click, countClick}};
const Entry kEntries[] = {
    {.id = 2,
     .kind = Kind::window,
     .left = 50,
     .top = 50,
     .width = 321,
     .height = 357,
     .flags = {.visible = true},
     .tag = "\xd6\xf7",
     .window = {.title = "t"}},
    {.id = 3, .kind = Kind::timer, .bindings = kTickBinding},
    {.id = 4,
     .kind = Kind::button,
     .flags = {.visible = true, .tabStop = true},
     .bindings = kClickBinding,
     .tag = "b"},
    {.id = 5, .kind = Kind::editBox, .flags = {.visible = true, .tabStop = true}},
};
const WindowDescription kData[] = {{.id = kTestWindowId, .entries = kEntries}};

class Core : public SimTest {
  protected:
    void SetUp() override {
        SimTest::SetUp();
        ticks = clicks = 0;
        rt::testing::overrideWindowData(kData);
    }
    void load() {
        initRuntime();
        loadStartupWindow(kTestWindowId);
        sim.clearCalls();
    }
};

// --- timer periods
// ---------------------------------------------------------------------------------

struct PeriodStep {
    std::int32_t write;
    std::vector<Call> calls; // what the write asks of the back end
};

struct PeriodCase {
    const char* name;
    std::vector<PeriodStep> steps;
    // Parameters print by name: their padding bytes hold nothing worth showing.
    friend void PrintTo(const PeriodCase&, std::ostream* os) { *os << "PeriodCase"; }
};

class PeriodWrites : public Core, public ::testing::WithParamInterface<PeriodCase> {};

TEST_P(PeriodWrites, ArmCancelOrLeaveTheTimerAlone) {
    load();
    for (const PeriodStep& step : GetParam().steps) {
        sim.clearCalls();
        writeProperty(kTimer, Property::period, step.write);
        EXPECT_TRUE(sameCalls(step.calls, sim.calls())) << "writing " << step.write;
    }
}

const Call kArm1000{Op::arm, kTimer, "1000"};
const Call kArm500{Op::arm, kTimer, "500"};
const Call kCancel{Op::cancel, kTimer, ""};

INSTANTIATE_TEST_SUITE_P(
    Rules, PeriodWrites,
    ::testing::Values(
        PeriodCase{"ZeroOnAStoppedTimerDoesNothing", {{0, {}}}},
        PeriodCase{"NegativeCountsAsZero", {{-5, {}}, {1000, {kArm1000}}, {-1, {kCancel}}}},
        PeriodCase{"TheSameValueDoesNotRestart", {{1000, {kArm1000}}, {1000, {}}}},
        PeriodCase{"ANewValueCancelsThenArms", {{1000, {kArm1000}}, {500, {kCancel, kArm500}}}},
        PeriodCase{"ZeroCancels", {{500, {kArm500}}, {0, {kCancel}}, {0, {}}}}),
    [](const auto& p) { return p.param.name; });

TEST_F(Core, ARepeatedPeriodKeepsTheElapsedPartAndANewOneDiscardsIt) {
    load();
    writeProperty(kTimer, Property::period, 1000);
    sim.advance(600);
    writeProperty(kTimer, Property::period, 1000);
    sim.advance(400);
    EXPECT_EQ(ticks, 1);
    sim.advance(600);
    writeProperty(kTimer, Property::period, 0);
    writeProperty(kTimer, Property::period, 1000);
    sim.advance(999);
    EXPECT_EQ(ticks, 1);
    sim.advance(1);
    EXPECT_EQ(ticks, 2);
}

TEST_F(Core, TicksBoundaryIsExactlyOnePeriod) {
    load();
    writeProperty(kTimer, Property::period, 1000);
    sim.advance(999);
    EXPECT_EQ(ticks, 0);
    sim.advance(1);
    EXPECT_EQ(ticks, 1);
    sim.advance(9000);
    EXPECT_EQ(ticks, 10);
}

TEST_F(Core, ATimerStoppedFromItsOwnHandlerTicksNoMore) {
    static bool stopInHandler;
    stopInHandler = true;
    constexpr EventBinding kStopping[] = {{Event::tick, [] {
                                               ++ticks;
                                               if (stopInHandler) {
                                                   writeProperty(kTimer, Property::period, 0);
                                               }
                                           }}};
    static const Entry entries[] = {kEntries[0],
                                    {.id = 3, .kind = Kind::timer, .bindings = kStopping}};
    static const WindowDescription data[] = {{.id = kTestWindowId, .entries = entries}};
    rt::testing::overrideWindowData(data);
    load();
    writeProperty(kTimer, Property::period, 100);
    sim.advance(1000);
    EXPECT_EQ(ticks, 1);
}

// --- property writes
// -------------------------------------------------------------------------------

TEST_F(Core, AContentWriteReplacesTheTextAndRaisesOneContentChange) {
    load();
    std::vector<Event> events;
    rt::testing::setDeliveryObserver([&](ComponentRef c, Event e, rt::testing::Delivery d) {
        if (c == kEdit) {
            events.push_back(e);
            EXPECT_EQ(d, rt::testing::Delivery::unbound);
        }
    });
    Text t = intToText(5);
    writeProperty(kEdit, Property::content, t);
    freeText(t);                                  // the box keeps its own copy
    writeProperty(kEdit, Property::content, "5"); // the same text is written again
    writeProperty(kEdit, Property::content, nullptr);
    EXPECT_EQ(sim.textOf(kEdit), "");
    EXPECT_EQ(events, (std::vector<Event>{Event::contentChanged, Event::contentChanged,
                                          Event::contentChanged}));
    EXPECT_TRUE(sameCalls({{Op::text, kEdit, "5"}, {Op::text, kEdit, "5"}, {Op::text, kEdit, ""}},
                          sim.calls()));
}

TEST_F(Core, CaptionAndDisabledWritesTakeEffectAtOnceAndRaiseNoEvent) {
    load();
    int events = 0;
    rt::testing::setDeliveryObserver([&](ComponentRef, Event, rt::testing::Delivery) { ++events; });
    writeProperty(kButton, Property::caption, "x");
    writeProperty(kButton, Property::disabled, 7); // any nonzero value is true
    EXPECT_EQ(sim.textOf(kButton), "x");
    EXPECT_FALSE(sim.enabledOf(kButton));
    writeProperty(kButton, Property::disabled, 0);
    EXPECT_TRUE(sim.enabledOf(kButton));
    EXPECT_EQ(events, 0);
}

struct WriteFailure {
    const char* name;
    bool loaded;
    ComponentRef target;
    Property property;
    std::string message;
    std::string location;
    // Parameters print by name: their padding bytes hold nothing worth showing.
    friend void PrintTo(const WriteFailure&, std::ostream* os) { *os << "WriteFailure"; }
};

class WriteFailures : public Core, public ::testing::WithParamInterface<WriteFailure> {};

TEST_P(WriteFailures, AreReportedWithTheirLocation) {
    initRuntime();
    if (GetParam().loaded) {
        loadStartupWindow(kTestWindowId);
    }
    const WriteFailure& f = GetParam();
    const std::uint32_t code = expectExit([&] {
        if (f.property == Property::content || f.property == Property::caption) {
            writeProperty(f.target, f.property, "x");
        } else {
            writeProperty(f.target, f.property, 1);
        }
    });
    EXPECT_EQ(code, gbk::kFailureExitCode);
    ASSERT_EQ(sim.errorBoxes.size(), 1u);
    EXPECT_EQ(sim.errorBoxes[0],
              gbk::kReportHead + "\r\n" + gbk::kMessageLabel + f.message + "\r\n\r\n" + f.location);
}

INSTANTIATE_TEST_SUITE_P(
    Failures, WriteFailures,
    ::testing::Values(WriteFailure{"WindowNotLoaded", false, kButton, Property::caption,
                                   gbk::kWindowNotLoaded, "9, 4\r\n\"\xd6\xf7\"\r\n\"b\"\r\n"},
                      WriteFailure{"UnknownComponent",
                                   true,
                                   {kTestWindowId, 77},
                                   Property::disabled,
                                   gbk::kElementMissing,
                                   "9, 77\r\n\"\xd6\xf7\"\r\n" + gbk::kNoSuchComponentLine},
                      WriteFailure{"PeriodOfAButton", true, kButton, Property::period,
                                   gbk::kNoSuchProperty, "9, 4\r\n\"\xd6\xf7\"\r\n\"b\"\r\n"},
                      WriteFailure{"CaptionOfAnEditBox", true, kEdit, Property::caption,
                                   gbk::kNoSuchProperty, "9, 5\r\n\"\xd6\xf7\"\r\n\"\"\r\n"}),
    [](const auto& p) { return p.param.name; });

// --- placement
// -------------------------------------------------------------------------------------

struct PlacementCase {
    rt::Rect primary; // the primary monitor's place in the desktop
    rt::Rect expected;
    // Parameters print by name: their padding bytes hold nothing worth showing.
    friend void PrintTo(const PlacementCase&, std::ostream* os) { *os << "PlacementCase"; }
};

class Placement : public Core, public ::testing::WithParamInterface<PlacementCase> {};

TEST_P(Placement, CentresTheOuterFrameOnTheWholePrimaryMonitorTruncating) {
    sim.screen = GetParam().primary;
    load();
    EXPECT_EQ(sim.element(kTestWindow)->rect, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Monitors, Placement,
    ::testing::Values(
        // one monitor, or a primary at the desktop's origin
        PlacementCase{{0, 0, 1920, 1080}, {799, 361, 321, 357}},
        PlacementCase{{0, 0, 1366, 768}, {522, 205, 321, 357}},
        PlacementCase{{0, 0, 1025, 769}, {352, 206, 321, 357}},
        PlacementCase{{0, 0, 300, 300}, {-10, -28, 321, 357}},
        // a primary to the right of, below, or left of and above another monitor
        PlacementCase{{1920, 0, 1920, 1080}, {2719, 361, 321, 357}},
        PlacementCase{{0, 1080, 1920, 1080}, {799, 1441, 321, 357}},
        PlacementCase{{-1280, -1024, 1280, 1024}, {-801, -691, 321, 357}},
        // odd sizes at an odd origin: the halving truncates, the origin is added whole
        PlacementCase{{2561, 7, 1025, 769}, {2913, 213, 321, 357}}));

// --- the window's settings, as the back end is asked for them

struct LookCase {
    const char* name;
    WindowSettings settings;
    const char* look; // what the back end is asked for, as lookText writes it
    rt::Rect outer;
    friend void PrintTo(const LookCase& c, std::ostream* os) { *os << c.name; }
};

std::string lookText(const rt::WindowLook& look) {
    std::string text = look.fixedFrame ? "fixed" : "sizing";
    text += look.titleBar ? ", title bar" : "";
    text += look.systemMenu ? ", menu" : "";
    text += look.minimizeBox ? ", minimise" : "";
    text += look.maximizeBox ? ", maximise" : "";
    return text;
}

class Looks : public Core, public ::testing::WithParamInterface<LookCase> {};

TEST_P(Looks, EachSettingReachesTheBackEnd) {
    const LookCase& c = GetParam();
    Entry window = kEntries[0];
    window.window = c.settings;
    const Entry entries[] = {window};
    const WindowDescription data[] = {{.id = kTestWindowId, .entries = entries}};
    rt::testing::overrideWindowData(data);
    load();
    EXPECT_EQ(lookText(sim.lastLook), c.look);
    EXPECT_EQ(sim.element(kTestWindow)->rect, c.outer);
}

constexpr rt::Rect kCentred{799, 361, 321, 357};
constexpr rt::Rect kStored{50, 50, 321, 357};
constexpr const char* kUsual = "fixed, title bar, menu, minimise";

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Settings, Looks,
    ::testing::Values(
        LookCase{"Defaults", {.title = "t"}, kUsual, kCentred},
        LookCase{"SizingBorder", {.title = "t", .border = WindowBorder::sizing},
                 "sizing, title bar, menu, minimise", kCentred},
        LookCase{"NoBorder", {.title = "t", .border = WindowBorder::none}, "fixed", kCentred},
        LookCase{"NoTitleNoControlBox", {.title = "", .controlBox = false}, "fixed", kCentred},
        LookCase{"TitleWithoutControlBox", {.title = "t", .controlBox = false},
                 "fixed, title bar", kCentred},
        LookCase{"MaximiseNoMinimise",
                 {.title = "t", .maximizeButton = true, .minimizeButton = false},
                 "fixed, title bar, menu, maximise", kCentred},
        LookCase{"StoredPlace", {.title = "t", .placement = WindowPlacement::storedPlace},
                 kUsual, kStored}));
// clang-format on

TEST_F(Core, EnterClicksTheDefaultButtonWhereverTheFocusIs) {
    Entry button = kEntries[2];
    button.button.type = ButtonType::defaultButton;
    const Entry entries[] = {kEntries[0], kEntries[1], button, kEntries[3]};
    const WindowDescription data[] = {{.id = kTestWindowId, .entries = entries}};
    rt::testing::overrideWindowData(data);
    load();
    ASSERT_EQ(sim.focus(), kEdit);
    sim.pressKey(rt::Key::enter);
    EXPECT_EQ(clicks, 1);
    // A disabled default button is not clicked.
    writeProperty(kButton, Property::disabled, 1);
    sim.pressKey(rt::Key::enter);
    EXPECT_EQ(clicks, 1);
}

TEST_F(Core, TheElementTableKeepsKindAndWindowOfEveryElementForGood) {
    load();
    const rt::ElementId window = rt::elementOf(kTestWindow);
    const rt::ElementId edit = rt::elementOf(kEdit);
    sim.pressCloseBox(kTestWindow);
    EXPECT_EQ(rt::kindOf(window), Kind::window);
    EXPECT_EQ(rt::windowOf(window), window);
    EXPECT_EQ(rt::kindOf(edit), Kind::editBox) << "destroyed, yet still known";
    EXPECT_EQ(rt::windowOf(edit), window);
    EXPECT_EQ(rt::kindOf(0), std::nullopt);
    EXPECT_EQ(rt::windowOf(edit + 100), 0u);
}

TEST_F(Core, AFrameOfTheWrongSizeIsSetBackToTheDescribedOuterSize) {
    sim.extraFrame = {6, 4};
    initRuntime();
    loadStartupWindow(kTestWindowId);
    EXPECT_EQ(sim.element(kTestWindow)->rect, (rt::Rect{799, 361, 321, 357}));
}

// --- delivery, the loop and the end
// ------------------------------------------------------------------

TEST_F(Core, EventsAreDroppedOnceTheEndHasBegun) {
    load();
    std::vector<rt::testing::Delivery> seen;
    rt::testing::setDeliveryObserver(
        [&](ComponentRef, Event, rt::testing::Delivery d) { seen.push_back(d); });
    writeProperty(kTimer, Property::period, 1000);
    sim.click(kButton);
    endProgram(0);
    sim.click(kButton);
    sim.advance(1000);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(ticks, 0);
    using D = rt::testing::Delivery;
    EXPECT_EQ(seen, (std::vector<D>{D::delivered, D::dropped, D::dropped}));
}

TEST_F(Core, TheLoopReturnsAtOnceWithNoWindowAndQuitsWhenTheLastCloses) {
    initRuntime();
    runMessageLoop();
    EXPECT_TRUE(rt::testing::loopRunning());
    EXPECT_FALSE(sim.quitCode.has_value());

    rt::testing::resetRuntime();
    rt::testing::overrideWindowData(kData);
    initRuntime();
    loadStartupWindow(kTestWindowId);
    writeProperty(kTimer, Property::period, 1000);
    sim.script = [&] {
        sim.pressCloseBox(kTestWindow);
        sim.advance(5000);
    };
    runMessageLoop();
    EXPECT_EQ(sim.quitCode, 0);
    EXPECT_EQ(ticks, 0); // the timer went with its window
}

TEST_F(Core, ClosingBeforeTheLoopRunsIssuesNoQuit) {
    load();
    sim.pressCloseBox(kTestWindow);
    EXPECT_FALSE(sim.quitCode.has_value());
}

std::vector<char> order;
void routineA() {
    order.push_back('A');
}
void routineB() {
    order.push_back('B');
}

TEST_F(Core, ExitRoutinesRunOnceInOrderWithoutDuplicates) {
    order.clear();
    initRuntime();
    registerExitRoutine(routineA);
    registerExitRoutine(routineB);
    registerExitRoutine(routineA);
    EXPECT_EQ(rt::testing::exitRoutineCount(), 2u);
    endProgram(0);
    endProgram(0);
    EXPECT_EQ(order, (std::vector<char>{'A', 'B'}));
}

TEST_F(Core, ExitRoutinesNeverRunAfterAReport) {
    order.clear();
    initRuntime();
    registerExitRoutine(routineA);
    EXPECT_EQ(expectExit([] { reportRuntimeError("m", 0, 0, 0); }), gbk::kFailureExitCode);
    endProgram(0);
    EXPECT_TRUE(order.empty());
}

TEST_F(Core, AFailureInsideTheReportEndsTheProcessWithoutASecondBox) {
    initRuntime();
    sim.whileErrorBoxShown = [] { reportRuntimeError("again", 0, 0, 0); };
    EXPECT_EQ(expectExit([] { reportRuntimeError("first", 0, 0, 0); }), gbk::kFailureExitCode);
    EXPECT_EQ(sim.errorBoxes.size(), 1u);
}

} // namespace
