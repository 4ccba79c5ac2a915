// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

#include <QString>
#include <QTimer>
#include <functional>
#include <memory>

#include "platform/display_link.h"

class QSocketNotifier;

namespace vantaro {

// Asks for each refresh with the Present extension (PresentNotifyMSC on a connection of its
// own, whose socket the event loop watches). Where Present is missing, or stops answering for
// the window (its connection lost, the window gone), a precise timer paces the refreshes at
// `refreshRate`; a refresh Present leaves unanswered for a while is paced by the timer once.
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
    // Asks Present for the next refresh.
    void requestRefresh();
    void readEvents();
    void refreshed(double period);
    void fallBackToTimer();

    Callback callback_;
    double timerPeriod_;
    std::unique_ptr<Connection> connection_;
    std::unique_ptr<QSocketNotifier> notifier_;  // on the Present connection; off while stopped
    QTimer timer_;                               // paces every refresh without Present
    QTimer lateRefresh_;                         // fires when Present leaves a refresh unanswered
    bool running_ = false;
    bool awaitingRefresh_ = false;  // a PresentNotifyMSC is on its way
};

class X11DisplayLinkFactory final : public DisplayLinkFactory {
public:
    std::unique_ptr<DisplayLink> create(unsigned long window, double refreshRate,
                                        DisplayLink::Callback callback) override {
        return std::make_unique<X11DisplayLink>(window, refreshRate, std::move(callback));
    }
};

}  // namespace vantaro
