// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include <QString>

namespace vantaro {

// A callback on its own thread at every vertical refresh of one screen, with the refresh
// period in seconds. A stopped link costs nothing: its thread sleeps until it is started.
class DisplayLink {
public:
    using Callback = std::function<void(double period)>;

    virtual ~DisplayLink() = default;
    // True when the link runs (or already ran).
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

// Waits for each refresh with the Present extension (PresentNotifyMSC on a connection of its
// own); where Present is missing, sleeps to the next multiple of the refresh period.
class X11DisplayLink final : public DisplayLink {
public:
    // An empty display name means $DISPLAY.
    X11DisplayLink(unsigned long window, double refreshRate, Callback callback,
                   const QString& displayName = {});
    ~X11DisplayLink() override;

    bool start() override;
    void stop() override;
    // Whether refreshes come from Present (false: the timer).
    bool usesPresent() const;

private:
    struct Connection;
    void run();
    bool waitForPresent(double& period);
    void waitForTimer(double& period);

    Callback callback_;
    double timerPeriod_;
    std::unique_ptr<Connection> connection_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool running_ = false;
    bool quit_ = false;
    std::thread thread_;
};

class X11DisplayLinkFactory final : public DisplayLinkFactory {
public:
    std::unique_ptr<DisplayLink> create(unsigned long window, double refreshRate,
                                        DisplayLink::Callback callback) override {
        return std::make_unique<X11DisplayLink>(window, refreshRate, std::move(callback));
    }
};

}  // namespace vantaro
