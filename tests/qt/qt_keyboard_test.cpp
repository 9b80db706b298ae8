// The keyboard on real widgets: keys reach the core before the widget and only the core moves
// the focus, selecting nothing of the readout it lands on; Space clicks a focused button; Enter and
// F1 do nothing.
#include "qt_fixture.h"

#include "support/rule_states.h"

#include "timing/control.h"

#include <sstream>
#include <vector>

namespace velmora_qt_test {
namespace {

struct Named {
    ComponentRef component;
    const char* name;
};
constexpr Named kFocusable[] = {{编辑框1, "编辑框1"}, {按钮1, "按钮1"}, {按钮2, "按钮2"}};

std::string nameOf(ComponentRef component) {
    for (const Named& n : kFocusable) {
        if (n.component == component) {
            return n.name;
        }
    }
    return "?";
}

class TabOrder : public QtTest, public ::testing::WithParamInterface<rules::TabCase> {
  protected:
    std::string focusName() const {
        const QWidget* f = QApplication::focusWidget();
        for (const Named& n : kFocusable) {
            if (f != nullptr && f == widgetOf(n.component)) {
                return n.name;
            }
        }
        return f == nullptr ? "(none)" : "(another widget)";
    }

    // Presses the key again and again and compares the focus after each press.
    void expectVisits(Qt::Key key, Qt::KeyboardModifiers modifiers,
                      const std::vector<ComponentRef>& visits) {
        const rules::TabCase& c = GetParam();
        openWindow();
        rules::bringAbout(c.state);
        clickOn(编辑框1);
        ASSERT_EQ(QApplication::focusWidget(), widgetOf(编辑框1));
        std::ostringstream expected, actual;
        const auto* readout = qobject_cast<QLineEdit*>(widgetOf(编辑框1));
        for (const ComponentRef step : visits) {
            press(key, modifiers);
            expected << nameOf(step)
                     << (step == 编辑框1 && rules::kReadoutSelectedByTab ? "+selected " : " ");
            actual << focusName() << (readout->hasSelectedText() ? "+selected " : " ");
        }
        EXPECT_EQ(actual.str(), expected.str());
    }
};

TEST_P(TabOrder, EachPressMovesTheFocusOneStop) {
    const rules::TabCase& c = GetParam();
    const Qt::KeyboardModifiers modifiers = c.modifier == rules::Modifier::shift ? Qt::ShiftModifier
                                            : c.modifier == rules::Modifier::control
                                                ? Qt::ControlModifier
                                                : Qt::NoModifier;
    expectVisits(Qt::Key_Tab, modifiers, c.focusAfterEachPress);
}

// X11 sends Shift+Tab as Backtab; other systems as Tab with Shift. Both are Shift+Tab.
class BacktabOrder : public TabOrder {};

TEST_P(BacktabOrder, BacktabIsShiftTab) {
    expectVisits(Qt::Key_Backtab, Qt::ShiftModifier, GetParam().focusAfterEachPress);
}

std::vector<rules::TabCase> shiftTabCases() {
    std::vector<rules::TabCase> cases;
    for (const rules::TabCase& c : rules::kTabOrder) {
        if (c.modifier == rules::Modifier::shift) {
            cases.push_back(c);
        }
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Keys, BacktabOrder, ::testing::ValuesIn(shiftTabCases()),
                         [](const auto& test) { return std::string(test.param.name); });
INSTANTIATE_TEST_SUITE_P(Keys, TabOrder, ::testing::ValuesIn(rules::kTabOrder),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(QtTest, SpaceClicksTheFocusedButton) {
    openWindow();
    press(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), widgetOf(按钮1));
    press(Qt::Key_Space);
    EXPECT_EQ(textOf(按钮1), gbk::kRunning);
    EXPECT_FALSE(widgetOf(按钮1)->isEnabled());
}

// A focused button that disables itself takes the focus with it, and nothing else gets it: the
// readout is not focused (nor selected), and Space does not go on to the other button.
TEST_F(QtTest, AButtonThatDisablesItselfLeavesNoComponentFocused) {
    openWindow();
    const rt::ElementId window = rt::elementOf({kMainWindowId, 0});
    press(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), widgetOf(按钮1));
    press(Qt::Key_Space); // start: 按钮1 disables itself
    EXPECT_EQ(platform.focusedElement(window), 0u);
    EXPECT_FALSE(qobject_cast<QLineEdit*>(widgetOf(编辑框1))->hasSelectedText());

    widgetOf(按钮2)->setFocus();
    press(Qt::Key_Space); // pause: 按钮2 disables itself
    EXPECT_EQ(textOf(按钮1), gbk::kContinue);
    EXPECT_EQ(platform.focusedElement(window), 0u);
    press(Qt::Key_Space); // on no component: nothing
    EXPECT_EQ(textOf(按钮1), gbk::kContinue) << "Space went on to another button";

    press(Qt::Key_Escape); // the keys still reach the window
    EXPECT_EQ(rt::elementOf(按钮1), 0u) << "Esc did not close the window";
}

TEST_F(QtTest, EnterAndF1DoNothingWhereverTheFocusIs) {
    openWindow();
    std::vector<std::string> delivered;
    rt::testing::setDeliveryObserver([&](ComponentRef c, Event e, rt::testing::Delivery d) {
        if (e != Event::gotFocus && e != Event::lostFocus) {
            delivered.push_back(std::to_string(c.componentId) + "/" +
                                std::to_string(static_cast<int>(e)) + "/" +
                                std::to_string(static_cast<int>(d)));
        }
    });
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    } keys[] = {{Qt::Key_Return, Qt::NoModifier},
                {Qt::Key_Enter, Qt::KeypadModifier},
                {Qt::Key_F1, Qt::NoModifier}};
    for (const ComponentRef focus : {编辑框1, 按钮1, 按钮2}) {
        widgetOf(focus)->setFocus();
        for (const auto& k : keys) {
            press(k.key, k.modifiers);
        }
    }
    EXPECT_TRUE(delivered.empty()) << "first: " << delivered.front();
    EXPECT_EQ(textOf(按钮1), gbk::kStart);
    EXPECT_EQ(textOf(编辑框1), "");
    EXPECT_TRUE(mainWindow()->isVisible());
}

} // namespace
} // namespace velmora_qt_test
