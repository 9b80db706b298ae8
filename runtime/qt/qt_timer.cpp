#include "runtime/qt/qt_timer.h"

#include <sys/timerfd.h>
#include <unistd.h>

#include <chrono>
#include <ctime>

namespace rt::qt {

ClockTime timerClock() {
#ifdef CLOCK_BOOTTIME
    timespec t{};
    if (clock_gettime(CLOCK_BOOTTIME, &t) == 0) {
        return timeOfReading(t);
    }
#endif
    return std::chrono::steady_clock::now().time_since_epoch();
}

WakeTimer* WakeTimer::create(QObject* parent, std::function<void()> fired) {
    const int fd = timerfd_create(CLOCK_BOOTTIME, TFD_NONBLOCK | TFD_CLOEXEC);
    if (fd < 0) {
        return nullptr;
    }
    return new WakeTimer(parent, fd, std::move(fired));
}

// The notifier is the timer's child, and so its window's: it goes with the window.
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
    return timerfd_settime(fd_, 0, &when, nullptr) == 0;
}

// Disarming also clears an expiry not read yet, so the descriptor is no longer readable.
void WakeTimer::cancel() {
    const itimerspec never{};
    timerfd_settime(fd_, 0, &never, nullptr);
}

bool WakeTimer::armed() const {
    itimerspec left{};
    return timerfd_gettime(fd_, &left) == 0 &&
           (left.it_value.tv_sec != 0 || left.it_value.tv_nsec != 0);
}

void WakeTimer::onReadable() {
    std::uint64_t expirations = 0;
    // Nothing to read: cancelled or re-armed after the descriptor became readable. The timer has
    // no interval, so each arming expires once.
    if (::read(fd_, &expirations, sizeof expirations) == static_cast<ssize_t>(sizeof expirations)) {
        fired_();
    }
}

} // namespace rt::qt
