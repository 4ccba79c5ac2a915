// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

#include <functional>
#include <memory>

namespace vantaro {

// A callback at every vertical refresh of one screen, with the refresh period in seconds, on the
// thread that made the link (its event loop brings the refreshes). The next refresh is awaited
// only once the callback has returned, so a callback slower than a refresh lowers the rate
// instead of queueing refreshes. A stopped link costs nothing: no timer, no wake-ups.
class DisplayLink {
public:
    using Callback = std::function<void(double period)>;

    virtual ~DisplayLink() = default;
    // True when the link runs (or already ran). Both may be called from the callback.
    virtual bool start() = 0;
    virtual void stop() = 0;
};

// Makes the link of one window. `window` is the native window the refreshes are paced for
// (0: the root window); `refreshRate` in Hz is used where the X server cannot tell.
class DisplayLinkFactory {
public:
    virtual ~DisplayLinkFactory() = default;
    virtual std::unique_ptr<DisplayLink> create(unsigned long window, double refreshRate,
                                                DisplayLink::Callback callback) = 0;
};

}  // namespace vantaro
