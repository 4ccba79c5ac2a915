// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "platform/display_link.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>
#include <xcb/present.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>

namespace vantaro {
namespace {

using Clock = std::chrono::steady_clock;

double secondsNow() {
    return std::chrono::duration<double>(Clock::now().time_since_epoch()).count();
}

// The inverse of secondsNow(), on the same steady clock, so changes to the wall clock do not
// disturb the pacing.
Clock::time_point timePoint(double seconds) {
    return Clock::time_point(
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds)));
}

}  // namespace

struct X11DisplayLink::Connection {
    xcb_connection_t* c = nullptr;
    bool present = false;
    std::uint8_t presentOpcode = 0;
    xcb_window_t window = 0;
    std::uint32_t serial = 0;
    std::uint64_t lastUst = 0;
    std::uint64_t lastMsc = 0;
    int wakeFd = -1;  // written to interrupt a wait for the next refresh

    // Runs after ~X11DisplayLink has joined the thread, so nothing polls these descriptors any
    // more. A failed connection is disconnected as well, as xcb requires.
    ~Connection() {
        if (c)
            xcb_disconnect(c);
        if (wakeFd >= 0)
            ::close(wakeFd);
    }

    // Every early return leaves `present` false, which makes run() pace by the timer; what was
    // opened so far is released by the destructor.
    void setUp(unsigned long requestedWindow, const QString& displayName) {
        wakeFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
        const QByteArray name = displayName.toLocal8Bit();
        c = xcb_connect(name.isEmpty() ? nullptr : name.constData(), nullptr);
        if (xcb_connection_has_error(c) || wakeFd < 0)
            return;
        // This reply belongs to the connection and must not be freed, unlike the version reply
        // below.
        const xcb_query_extension_reply_t* ext = xcb_get_extension_data(c, &xcb_present_id);
        if (!ext || !ext->present)
            return;
        presentOpcode = ext->major_opcode;
        xcb_present_query_version_reply_t* version =
            xcb_present_query_version_reply(c, xcb_present_query_version(c, 1, 0), nullptr);
        if (!version)
            return;
        std::free(version);
        window = requestedWindow ? xcb_window_t(requestedWindow)
                                 : xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
        // The checked form reports a bad window here, before the thread starts to rely on events
        // from it.
        const xcb_void_cookie_t selected = xcb_present_select_input_checked(
            c, xcb_generate_id(c), window, XCB_PRESENT_EVENT_MASK_COMPLETE_NOTIFY);
        if (xcb_generic_error_t* error = xcb_request_check(c, selected)) {
            std::free(error);
            return;
        }
        present = true;
    }

    // The refresh period from two refreshes' time stamps, or `fallback` when they cannot tell.
    double periodFrom(const xcb_present_complete_notify_event_t& e, double fallback) {
        double period = fallback;
        // Dividing by the refreshes passed keeps the result right across gaps: 1,000,000 µs over
        // 60 refreshes gives 1/60 s. A `lastMsc` of 0 means there is no earlier refresh to compare
        // with.
        if (lastMsc != 0 && e.msc > lastMsc && e.ust > lastUst) {
            const double measured = double(e.ust - lastUst) / double(e.msc - lastMsc) / 1e6;
            if (measured > 0 && measured < 1)
                period = measured;
        }
        // Stored even when the fallback is returned, so the next refresh has something to measure
        // from.
        lastUst = e.ust;
        lastMsc = e.msc;
        return period;
    }
};

X11DisplayLink::X11DisplayLink(unsigned long window, double refreshRate, Callback callback,
                               const QString& displayName)
    : callback_(std::move(callback)),
      timerPeriod_(1.0 / (refreshRate > 0 ? refreshRate : 60.0)),
      connection_(std::make_unique<Connection>()) {
    // Must finish before the thread starts, because run() uses the connection without a lock.
    connection_->setUp(window, displayName);
    thread_ = std::thread([this] { run(); });
}

// The worker may be waiting on the condition variable or in poll(), so both are woken. Destroying
// the link from its own callback is not possible, since the thread would have to join itself.
X11DisplayLink::~X11DisplayLink() {
    {
        std::lock_guard lock(mutex_);
        quit_ = true;
    }
    wake_.notify_all();
    if (connection_->wakeFd >= 0) {
        const std::uint64_t one = 1;
        [[maybe_unused]] const auto written = ::write(connection_->wakeFd, &one, sizeof one);
    }
    thread_.join();
}

bool X11DisplayLink::usesPresent() const {
    return connection_->present;
}

bool X11DisplayLink::start() {
    {
        std::lock_guard lock(mutex_);
        running_ = true;
    }
    wake_.notify_all();
    return true;
}

// Does not wait for the worker: a callback that has already passed the check in run() may still
// run after this returns.
void X11DisplayLink::stop() {
    {
        std::lock_guard lock(mutex_);
        if (!running_)
            return;
        running_ = false;
    }
    wake_.notify_all();
    if (connection_->wakeFd >= 0) {
        const std::uint64_t one = 1;
        [[maybe_unused]] const auto written = ::write(connection_->wakeFd, &one, sizeof one);
    }
}

void X11DisplayLink::run() {
    for (;;) {
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return running_ || quit_; });
            if (quit_)
                return;
        }
        double period = timerPeriod_;
        // An interrupted Present wait also lands in waitForTimer(), which returns at once when the
        // link is stopped or quitting; the check below then skips the callback.
        if (!(connection_->present && waitForPresent(period)))
            waitForTimer(period);
        {
            std::lock_guard lock(mutex_);
            if (quit_)
                return;
            if (!running_)
                continue;
        }
        // Called without the mutex, so the callback may itself call start() or stop().
        callback_(period);
    }
}

// True at the next refresh; false when the wait was interrupted or the server did not answer
// in time (a window that went away, a connection lost), so the timer paces this refresh.
bool X11DisplayLink::waitForPresent(double& period) {
    Connection& k = *connection_;
    // A fresh serial lets a late answer to an abandoned request be recognised and ignored.
    const std::uint32_t serial = ++k.serial;
    // Target 0 with divisor 1: the next refresh after the current one.
    xcb_present_notify_msc(k.c, k.window, serial, 0, 1, 0);
    xcb_flush(k.c);
    // At 60 Hz four periods are 67 ms, so the 100 ms floor applies; at 30 Hz it waits 133 ms.
    const double deadline = secondsNow() + std::max(4 * timerPeriod_, 0.1);
    for (;;) {
        // The queue is drained before polling because xcb may already have read events off the
        // socket, which poll() would then not report.
        while (xcb_generic_event_t* event = xcb_poll_for_event(k.c)) {
            bool refreshed = false;
            const auto* ge = reinterpret_cast<const xcb_ge_generic_event_t*>(event);
            // The mask strips the bit that marks events sent by another client.
            if ((event->response_type & 0x7f) == XCB_GE_GENERIC &&
                ge->extension == k.presentOpcode &&
                ge->event_type == XCB_PRESENT_EVENT_COMPLETE_NOTIFY) {
                const auto* done =
                    reinterpret_cast<const xcb_present_complete_notify_event_t*>(event);
                if (done->kind == XCB_PRESENT_COMPLETE_KIND_NOTIFY_MSC && done->serial == serial) {
                    period = k.periodFrom(*done, timerPeriod_);
                    refreshed = true;
                }
            }
            std::free(event);
            if (refreshed)
                return true;
        }
        if (xcb_connection_has_error(k.c)) {
            // A broken connection does not recover, so all later refreshes are paced by the timer.
            k.present = false;
            return false;
        }
        const double left = deadline - secondsNow();
        if (left <= 0)
            return false;
        // Rounded up, so that a remaining 0.4 ms becomes 1 ms rather than a zero timeout that
        // would spin.
        pollfd fds[2] = {{xcb_get_file_descriptor(k.c), POLLIN, 0}, {k.wakeFd, POLLIN, 0}};
        ::poll(fds, 2, int(std::ceil(left * 1000)));
        if (fds[1].revents & POLLIN) {
            std::uint64_t count = 0;
            // Reading resets the counter; otherwise poll() would return immediately each time. A
            // wake-up left over from an earlier stop() finds the link running again and the wait
            // goes on.
            [[maybe_unused]] const auto got = ::read(k.wakeFd, &count, sizeof count);
            std::lock_guard lock(mutex_);
            if (!running_ || quit_)
                return false;
        }
    }
}

void X11DisplayLink::waitForTimer(double& period) {
    period = timerPeriod_;
    const double now = secondsNow();
    // Ticks lie on whole multiples of the period: at 10.005 s with a 0.01 s period the next is
    // 10.01 s. A callback that overruns skips ticks instead of causing a burst.
    const double next = (std::floor(now / period) + 1) * period;
    std::unique_lock lock(mutex_);
    wake_.wait_until(lock, timePoint(next), [this] { return !running_ || quit_; });
}

}  // namespace vantaro
