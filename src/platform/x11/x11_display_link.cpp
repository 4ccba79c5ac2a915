// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "platform/x11/x11_display_link.h"

#include <xcb/present.h>
#include <xcb/xcb.h>

#include <QSocketNotifier>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>

namespace vantaro {
namespace {

// Calls the callback at the pace of the screen, passing a period in seconds. With Present,
// requestRefresh() sends a request, readEvents() picks up its completion, and refreshed() runs the
// callback and asks for the next. lateRefresh_ steps in when an answer is overdue, and
// fallBackToTimer() changes over to timer_ once Present refuses or the connection is lost.
// running_ and awaitingRefresh_ carry a pending request across a stop and a new start. Timer
// intervals are whole milliseconds, at least 1.
int milliseconds(double seconds) {
    return std::max(1, int(std::lround(seconds * 1000)));
}

}  // namespace

// Owns the X connection and remembers the time stamp and count of the last refresh read. `present`
// becomes true only after every step of setUp() has succeeded.
struct X11DisplayLink::Connection {
    xcb_connection_t* c = nullptr;
    bool present = false;
    std::uint8_t presentOpcode = 0;
    xcb_window_t window = 0;
    std::uint32_t serial = 0;
    std::uint64_t lastUst = 0;
    std::uint64_t lastMsc = 0;

    // xcb_connect() returns an object even when connecting fails, and that one has to be released
    // too.
    ~Connection() {
        if (c)
            xcb_disconnect(c);
    }

    void setUp(unsigned long requestedWindow, const QString& displayName) {
        const QByteArray name = displayName.toLocal8Bit();
        c = xcb_connect(name.isEmpty() ? nullptr : name.constData(), nullptr);
        if (xcb_connection_has_error(c))
            return;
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
        // Checked, so a window that does not exist is noticed here and the timer paces from the
        // start.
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
        if (lastMsc != 0 && e.msc > lastMsc && e.ust > lastUst) {
            // ust counts microseconds and msc refreshes: 33334 µs over 2 refreshes give 0.016667
            // s. Dividing by the refreshes in between keeps the period right when some were
            // skipped or the link was stopped for a while.
            const double measured = double(e.ust - lastUst) / double(e.msc - lastMsc) / 1e6;
            if (measured > 0 && measured < 1)
                period = measured;
        }
        // Stored even when the measurement was dropped, so the next one starts from this refresh.
        lastUst = e.ust;
        lastMsc = e.msc;
        return period;
    }
};

// A rate of 0 or less counts as 60 Hz, which gives timer_ an interval of 17 ms. Nothing is paced
// until start().
X11DisplayLink::X11DisplayLink(unsigned long window, double refreshRate, Callback callback,
                               const QString& displayName)
    : callback_(std::move(callback)),
      timerPeriod_(1.0 / (refreshRate > 0 ? refreshRate : 60.0)),
      connection_(std::make_unique<Connection>()) {
    connection_->setUp(window, displayName);
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setInterval(milliseconds(timerPeriod_));
    QObject::connect(&timer_, &QTimer::timeout, &timer_, [this] { callback_(timerPeriod_); });
    lateRefresh_.setSingleShot(true);
    // At 60 Hz four periods are 67 ms, so the floor of 100 ms applies; at 30 Hz the wait is 133
    // ms.
    lateRefresh_.setInterval(milliseconds(std::max(4 * timerPeriod_, 0.1)));
    QObject::connect(&lateRefresh_, &QTimer::timeout, &lateRefresh_, [this] {
        // Whatever Present answers for the late refresh is ignored: the next request has a
        // serial of its own.
        awaitingRefresh_ = false;
        if (xcb_connection_has_error(connection_->c)) {
            fallBackToTimer();
            return;
        }
        refreshed(timerPeriod_);
    });
    if (connection_->present) {
        notifier_ = std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(connection_->c),
                                                      QSocketNotifier::Read);
        notifier_->setEnabled(false);
        QObject::connect(notifier_.get(), &QSocketNotifier::activated, notifier_.get(),
                         [this] { readEvents(); });
    }
}

X11DisplayLink::~X11DisplayLink() = default;

bool X11DisplayLink::usesPresent() const {
    return connection_->present;
}

bool X11DisplayLink::start() {
    if (running_)
        return true;
    running_ = true;
    if (!connection_->present) {
        timer_.start();
    } else if (awaitingRefresh_) {
        // The refresh asked for before the stop; it may have come already.
        notifier_->setEnabled(true);
        // stop() ended this timer; without it a lost answer would leave the link waiting for good.
        lateRefresh_.start();
    } else {
        requestRefresh();
    }
    return true;
}

// Leaves awaitingRefresh_ as it is: a request already sent cannot be taken back, and start() waits
// for its answer instead of sending a second one.
void X11DisplayLink::stop() {
    running_ = false;
    timer_.stop();
    lateRefresh_.stop();
    if (notifier_)
        notifier_->setEnabled(false);
}

void X11DisplayLink::requestRefresh() {
    // The new serial lets readEvents() tell this request's answer from that of one already given
    // up as late.
    Connection& k = *connection_;
    // Target 0 with divisor 1: the next refresh after the current one.
    xcb_present_notify_msc(k.c, k.window, ++k.serial, 0, 1, 0);
    xcb_flush(k.c);
    awaitingRefresh_ = true;
    notifier_->setEnabled(true);
    lateRefresh_.start();
}

// Only notes what arrived while it goes through the events and acts after the last one is freed,
// so the callback runs at most once per call. A refusal or a lost connection outweighs a
// completion read in the same go.
void X11DisplayLink::readEvents() {
    Connection& k = *connection_;
    std::optional<double> period;
    bool refused = false;
    // One read of the socket, then the events it brought.
    for (xcb_generic_event_t* event = xcb_poll_for_event(k.c); event;
         event = xcb_poll_for_queued_event(k.c)) {
        const auto* ge = reinterpret_cast<const xcb_ge_generic_event_t*>(event);
        // Requests sent unchecked, such as the one in requestRefresh(), report their errors here
        // among the events, with type 0.
        if (event->response_type == 0) {
            // An error: Present cannot pace the window (gone, or never one).
            const auto* error = reinterpret_cast<const xcb_generic_error_t*>(event);
            refused = refused || error->major_code == k.presentOpcode;
        } else if ((event->response_type & 0x7f) == XCB_GE_GENERIC &&
                   ge->extension == k.presentOpcode &&
                   ge->event_type == XCB_PRESENT_EVENT_COMPLETE_NOTIFY) {
            const auto* done = reinterpret_cast<const xcb_present_complete_notify_event_t*>(event);
            if (done->kind == XCB_PRESENT_COMPLETE_KIND_NOTIFY_MSC && done->serial == k.serial &&
                awaitingRefresh_)
                period = k.periodFrom(*done, timerPeriod_);
        }
        std::free(event);
    }
    if (refused || xcb_connection_has_error(k.c)) {
        fallBackToTimer();
        return;
    }
    if (!period)
        return;
    awaitingRefresh_ = false;
    lateRefresh_.stop();
    if (running_)
        refreshed(*period);
    else
        notifier_->setEnabled(false);
}

// The callback may stop the link, or stop and start it again. Both flags are therefore read after
// it: a stop ends the chain, and a restart that has already sent a request does not get a second
// one.
void X11DisplayLink::refreshed(double period) {
    callback_(period);
    // The next refresh is asked for once this one is dealt with.
    if (running_ && connection_->present && !awaitingRefresh_)
        requestRefresh();
}

// Lasting: nothing sets `present` again, so later starts go straight to timer_. Needs notifier_,
// which exists only when Present was set up.
void X11DisplayLink::fallBackToTimer() {
    connection_->present = false;
    awaitingRefresh_ = false;
    lateRefresh_.stop();
    notifier_->setEnabled(false);
    if (running_)
        timer_.start();
}

}  // namespace vantaro
