// Drives the whole program, in a death test's process, into its error report and reads the box
// while it is up. The tests that end in the report differ in how they get there and in what
// they expect of the box; the driving is the same for all of them.
#pragma once

#include "qt_fixture.h"

#include <QMessageBox>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

namespace velmora_qt_test {

struct ReportRun {
    int pollMs = 10;
    // Polled until the box is up: starts whatever leads to the report.
    std::function<void()> beforeBox = [] {};
    // Once, as the box comes up: clicks that get past a modal box, as a user's would.
    std::function<void()> behindBox = [] {};
    // How long the box stays up before it is read: expiries fall due meanwhile.
    qint64 holdMs = 0;
    // What is wrong with the box and with what happened while it was up; empty if nothing.
    std::function<std::string(QMessageBox&)> problems;
    // Printed to stderr before the verdict, which is "ok" or "FAILED" and the problems.
    std::string label = "error box checked";
    // True from the moment the box is seen; delivery observers read it.
    bool boxUp = false;
    // True once behindBox has run. A click takes the ticks due by then itself (they are dropped),
    // so a tick after it can only come from a wake-up of the timer, which the box holds back.
    bool clickedBehind = false;
};

// Runs the program with `run` polling beside it, prints the verdict on the box and dismisses
// it. Never returns: the report ends the process, and a loop that ends without one exits with 3.
[[noreturn]] inline void runIntoTheReport(ReportRun& run) {
    QElapsedTimer upFor;
    QTimer driver;
    driver.setInterval(run.pollMs);
    QObject::connect(&driver, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr) {
            run.beforeBox();
            return;
        }
        if (!run.boxUp) {
            run.boxUp = true;
            upFor.start();
            run.behindBox();
            run.clickedBehind = true;
            return;
        }
        if (upFor.elapsed() < run.holdMs) {
            return;
        }
        driver.stop();
        const std::string problems = run.problems(*box);
        std::fprintf(stderr, "%s: %s\n", run.label.c_str(),
                     problems.empty() ? "ok" : ("FAILED" + problems).c_str());
        box->button(QMessageBox::Ok)->click();
    });
    driver.start();
    rt::run(rt::platform(), programMain);
    std::fprintf(stderr, "the loop ended without a report\n");
    std::_Exit(3);
}

// Clicks a button as a click that gets past the modal box would.
inline void clickBehindTheBox(QWidget* button) {
    if (auto* b = qobject_cast<QAbstractButton*>(button)) {
        b->click();
    }
}

// What differs between the box and the report it should show, word for word, in its title.
inline std::string reportProblems(QMessageBox& box, const std::string& gbkReport) {
    QString expected = rt::qt::fromGbk(gbkReport);
    expected.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    std::string problems;
    if (box.text() != expected) {
        problems += " text[" + box.text().toStdString() + "]";
    }
    if (rt::qt::toGbk(box.windowTitle()) != gbk::kErrorTitle) {
        problems += " title";
    }
    return problems;
}

} // namespace velmora_qt_test
