// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

#include <QDBusConnection>
#include <chrono>

#include "platform/bus_object.h"
#include "platform/frontmost_app_closer.h"

class QDBusMessage;

namespace vantaro {

// The active window's application on Wayland, where only the compositor knows it: asked of the
// program's plugin inside it (the KWin effect, the GNOME Shell extension) through its
// ActiveWindow (a{sv}: pid, desktop) and CloseActiveApp(x pid), which it answers for the owner
// of the program's bus name only. A plugin that does not answer within `timeout` counts as no
// active window. The windows carry no X11 id (`window` is 0) and no client machine: the plugin
// closes every normal window of the active window's process, or the active window alone when
// its process is unknown (an X11 client's on KWin).
class CompositorFrontmostAppCloser final : public FrontmostAppCloser {
public:
    static constexpr std::chrono::milliseconds answerTime{3000};

    CompositorFrontmostAppCloser(QDBusConnection bus, BusObject plugin,
                                 std::chrono::milliseconds timeout = answerTime);

    std::optional<FrontmostApp> frontmost() override;
    // Closes nothing when the active window is no longer `app`'s.
    void close(const FrontmostApp& app) override;

private:
    QDBusMessage call(const QString& method, const QVariantList& arguments);

    QDBusConnection bus_;
    BusObject plugin_;
    std::chrono::milliseconds timeout_;
};

}  // namespace vantaro
