#include "runtime/qt/qt_wake_timer.h"

#include <sys/timerfd.h>
#include <unistd.h>

#include <ctime>

namespace rt::qt {

WakeTimer* WakeTimer::create(QObject* parent, std::function<void()> fired) {
    const int fd = timerfd_create(CLOCK_BOOTTIME, TFD_NONBLOCK | TFD_CLOEXEC);
    if (fd < 0) {
        return nullptr;
    }
    return new WakeTimer(parent, fd, std::move(fired));
}

// The notifier is the timer's child, and so its window's: while the error box is up, the filter
// that holds back every event of the program's windows holds back its wake-ups too.
WakeTimer::WakeTimer(QObject* parent, int fd, std::function<void()> fired)
    : QObject(parent), fd_(fd), fired_(std::move(fired)),
      notifier_(std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read, this)) {
    connect(notifier_.get(), &QSocketNotifier::activated, this, [this] { onReadable(); });
}

WakeTimer::~WakeTimer() {
    notifier_.reset(); // the loop stops watching before the descriptor goes
    ::close(fd_);
}

bool WakeTimer::arm(std::int64_t delayMs) {
    itimerspec when{};
    if (delayMs <= 0) {
        when.it_value.tv_nsec = 1; // zero would disarm it
    } else {
        when.it_value.tv_sec = static_cast<time_t>(delayMs / 1000);
        when.it_value.tv_nsec = static_cast<long>(delayMs % 1000) * 1'000'000L;
    }
    if (timerfd_settime(fd_, 0, &when, nullptr) != 0) {
        return false;
    }
    armed_ = true;
    return true;
}

void WakeTimer::cancel() {
    armed_ = false;
    const itimerspec never{};
    timerfd_settime(fd_, 0, &never, nullptr);
}

void WakeTimer::hold() {
    notifier_->setEnabled(false);
}

void WakeTimer::onReadable() {
    std::uint64_t expirations = 0;
    // Nothing to read: cancelled or re-armed after the descriptor became readable.
    if (::read(fd_, &expirations, sizeof expirations) != static_cast<ssize_t>(sizeof expirations) ||
        !armed_) {
        return;
    }
    armed_ = false; // one wake-up per arming
    fired_();
}

} // namespace rt::qt
