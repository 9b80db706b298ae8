// The Linux program exactly as shipped (the same program, the same Qt back end, the same start-up
// and end), with an observer that prints what a benchmark needs to see from inside:
//
//   click <ms> <1|2>        a mouse button or Space released on button 1 (left) or 2 (right),
//                           seen before the button itself handles it
//   text <ms> <seconds> <readout>
//                           each new text of the readout: the count it shows (-1: none), read
//                           here so that the scripts parse nothing of it, and the text in UTF-8
//
// Times are CLOCK_MONOTONIC in milliseconds, read with the system call itself so that a clock
// library preloaded into the program (libfaketime) does not move them.
#include "app/program_main.h"
#include "runtime/qt/qt_application.h"
#include "runtime/qt/qt_platform.h"
#include "runtime/runtime.h"
#include "tests/support/readout.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>

#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>

namespace {

double realMs() {
    timespec t{};
    syscall(SYS_clock_gettime, CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

class Observer final : public QObject {
  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const bool release = event->type() == QEvent::MouseButtonRelease ||
                             (event->type() == QEvent::KeyRelease &&
                              static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space &&
                              !static_cast<QKeyEvent*>(event)->isAutoRepeat());
        if (release) {
            if (auto* button = qobject_cast<QAbstractButton*>(watched)) {
                std::printf("click %.3f %d\n", realMs(), button->x() < 150 ? 1 : 2);
                std::fflush(stdout);
            }
        }
        return false;
    }
};

} // namespace

int main(int argc, char* argv[]) {
    rt::qt::Application app(argc, argv);
    Observer observer;
    app.installEventFilter(&observer);
    // Runs as soon as the loop starts, when the window is there.
    QTimer::singleShot(0, &app, [] {
        for (QWidget* w : QApplication::allWidgets()) {
            if (auto* edit = qobject_cast<QLineEdit*>(w)) {
                QObject::connect(edit, &QLineEdit::textChanged, [](const QString& text) {
                    std::printf("text %.3f %lld %s\n", realMs(),
                                readout::seconds(text.toStdU16String()), text.toUtf8().constData());
                    std::fflush(stdout);
                });
            }
        }
    });
    rt::qt::QtPlatform platform;
    return rt::run(platform, programMain);
}
