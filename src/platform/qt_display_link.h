// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include "platform/display_link.h"

class QWindow;

namespace vantaro {

// The refreshes of a Qt window: each is its next update request (QWindow::requestUpdate()),
// which on Wayland comes with the compositor's frame callback for the window's last frame. An
// update request that comes at once (nothing was sent to the window, so no frame callback was
// awaited) is held back until a refresh after the last one; one that does not come within a
// few refreshes (the compositor withholds frame callbacks from a window it does not show) is
// stood in for by a timer.
class QtDisplayLink final : public QObject, public DisplayLink {
    Q_OBJECT

public:
    QtDisplayLink(QWindow* window, double refreshRate, Callback callback);
    ~QtDisplayLink() override;

    bool start() override;
    void stop() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refresh();
    void askForNext();

    QPointer<QWindow> window_;
    double period_;
    Callback callback_;
    bool running_ = false;
    QElapsedTimer sinceLast_;  // since the last refresh
    QElapsedTimer asked_;      // since the next one was asked for
    QTimer early_;             // holds back an update request that came too soon
    QTimer late_;              // stands in for one that does not come
};

// Links for the windows of this process, found by their native id.
class QtDisplayLinkFactory final : public DisplayLinkFactory {
public:
    std::unique_ptr<DisplayLink> create(unsigned long window, double refreshRate,
                                        DisplayLink::Callback callback) override;
};

}  // namespace vantaro
