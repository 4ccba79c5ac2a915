// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

#include <QDBusConnection>
#include <chrono>

#include "platform/frontmost_app_closer.h"

class QDBusMessage;

namespace vantaro {

// The active window's application on Plasma Wayland, where only KWin knows it: asked of the
// program's trail effect inside KWin (its ActiveWindow and CloseActiveApp), which answers the
// owner of the program's bus name only. An effect that does not answer within `timeout` counts
// as no active window. The windows carry no X11 id (`window` is 0) and no client machine: the
// effect closes every normal window of a Wayland client's process, and an X11 client's active
// window alone.
class KWinFrontmostAppCloser final : public FrontmostAppCloser {
public:
    static constexpr std::chrono::milliseconds answerTime{3000};

    explicit KWinFrontmostAppCloser(QDBusConnection bus,
                                    std::chrono::milliseconds timeout = answerTime);

    std::optional<FrontmostApp> frontmost() override;
    // Closes nothing when the active window is no longer `app`'s.
    void close(const FrontmostApp& app) override;

private:
    QDBusMessage call(const QString& method, const QVariantList& arguments);

    QDBusConnection bus_;
    std::chrono::milliseconds timeout_;
};

}  // namespace vantaro
