// The tests of the Qt back end need one QApplication for the whole process.
#include "runtime/qt/qt_application.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <algorithm>
#include <string_view>

namespace {

// The offscreen platform says, for every window, that it cannot pass on size hints or raise it;
// nothing a test looks at. Everything else goes through.
QtMessageHandler defaultHandler = nullptr;
void quietOffscreen(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (!text.startsWith(QLatin1String("This plugin does not support"))) {
        defaultHandler(type, context, text);
    }
}

} // namespace

// Read by LeakSanitizer in the sanitize build, ignored elsewhere. The font library keeps two small
// allocations of its first load (288 bytes with Debian 12's) where the leak checker finds no
// pointer to them; they are made once per process, by the library, for the library.
extern "C" const char* __lsan_default_suppressions();  // NOLINT(bugprone-reserved-identifier)
extern "C" const char* __lsan_default_suppressions() { // NOLINT(bugprone-reserved-identifier)
    return "leak:libfontconfig.so\n";
}

// Read by ThreadSanitizer in the thread build, ignored elsewhere; the system libraries are not
// built with the sanitizer, so it does not see how they order what their threads do:
// - the font library loads its configuration once, on whichever thread asks first (the warm-up
//   thread the application object starts), and hands it to every later caller through atomic
//   operations of its own;
// - the toolkit hands pieces of its drawing to its own pool of threads, which free what the main
//   thread allocated (the tasks themselves, and their data) behind the toolkit's own locks;
// - from Qt 6.11 on, a thread of that pool that has finished its work is still unjoined when the
//   process ends (the pool is the toolkit's, and nothing outside it can wait for it). Only threads
//   started through QThread are let off: the run time's own thread is a std::thread.
extern "C" const char* __tsan_default_suppressions();  // NOLINT(bugprone-reserved-identifier)
extern "C" const char* __tsan_default_suppressions() { // NOLINT(bugprone-reserved-identifier)
    return "race:libfontconfig.so\n"
           "race:libQt6Core.so\n"
           "race:libQt6Gui.so\n"
           "thread:QThread::start\n";
}

int main(int argc, char* argv[]) {
    // A death test runs its child as a fresh copy of this program: a forked copy of a running
    // QApplication would share its connection to the windowing system. A style given on the
    // command line wins: under qemu-user, which runs one program and cannot follow it into a
    // fresh one, the cross build asks for forked children (--gtest_death_test_style=fast); its
    // tests run offscreen, where there is no such connection to share.
    const bool styleGiven = std::any_of(argv, argv + argc, [](const char* arg) {
        return std::string_view(arg).starts_with("--gtest_death_test_style=");
    });
    ::testing::InitGoogleTest(&argc, argv);
    if (!styleGiven) {
        GTEST_FLAG_SET(death_test_style, "threadsafe");
    }
    // No display is needed unless the environment asks for one (listing the tests, say).
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    defaultHandler = qInstallMessageHandler(quietOffscreen);
    rt::qt::Application app(argc, argv);
    return RUN_ALL_TESTS();
}
