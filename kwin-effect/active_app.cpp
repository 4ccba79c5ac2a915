// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "active_app.h"

#include <kwineffects.h>
#include <unistd.h>

namespace vantaro::ActiveApp {
namespace {

// The active window, if one is and it is an application's: not the lock screen, nor KWin's
// own, nor one being destroyed.
KWin::EffectWindow* active() {
    if (KWin::effects->isScreenLocked())
        return nullptr;
    KWin::EffectWindow* window = KWin::effects->activeWindow();
    if (!window || window->isDeleted() || window->isLockScreen() || window->pid() == ::getpid())
        return nullptr;
    return window;
}

bool isShell(const KWin::EffectWindow& window) {
    return window.isDesktop() || window.isDock();
}

}  // namespace

QVariantMap describe() {
    const KWin::EffectWindow* window = active();
    if (!window)
        return {};
    return {{QStringLiteral("pid"), qint64(std::max<pid_t>(window->pid(), 0))},
            {QStringLiteral("desktop"), isShell(*window)}};
}

bool close(qint64 pid) {
    KWin::EffectWindow* window = active();
    if (!window || isShell(*window) || (pid != 0 && window->pid() != pid))
        return false;
    // An X11 window's process id may be another machine's (ssh -X): only the window itself.
    if (!window->isWaylandClient() || window->pid() <= 0) {
        window->closeWindow();
        return true;
    }
    bool closed = false;
    const pid_t owner = window->pid();
    for (KWin::EffectWindow* w : KWin::effects->stackingOrder()) {
        if (w->pid() == owner && w->isWaylandClient() && w->isNormalWindow() && !w->isDeleted() &&
            !isShell(*w)) {
            w->closeWindow();
            closed = true;
        }
    }
    return closed;
}

}  // namespace vantaro::ActiveApp
