// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

#include <QObject>
#include <QTimer>
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace vantaro {

class ActiveWindowWatcher;
class CompositorMonitor;
class SessionWatcher;

// Decides when the overlays must be hidden: while the session is inactive or locked, while
// secure input is on, and while an authentication prompt or the software store is the active
// window. It also says whether a compositing manager runs, which decides how they are drawn:
// translucent with their glow, or (without one, where transparent pixels would be black) as
// shaped windows in the solid look.
class OverlaySafetyMonitor : public QObject {
    Q_OBJECT

public:
    using FrontmostBundleID = std::function<std::optional<std::string>()>;
    using SecureInputEnabled = std::function<bool()>;

    // WM_CLASS classes (the second string) of the windows that hide the overlays, as the
    // programs set them: pinentry-gtk2, gcr's keyring prompt, the PolicyKit agent of
    // policykit-1-gnome, ssh-askpass-gnome and GNOME Software. Matched exactly.
    static constexpr std::array<std::string_view, 5> suppressingWindowClasses = {
        "Pinentry-gtk-2", "Gcr-prompter", "Polkit-gnome-authentication-agent-1",
        "Gnome-ssh-askpass", "org.gnome.Software"};

    // The frontmost window's class is read through `frontmostBundleID`; `activation` and
    // `session` say when to look again, and `compositor` whether translucency works.
    OverlaySafetyMonitor(FrontmostBundleID frontmostBundleID, SecureInputEnabled secureInputEnabled,
                         ActiveWindowWatcher& activation, SessionWatcher& session,
                         CompositorMonitor& compositor, QObject* parent = nullptr);

    bool isSuppressed() const { return isSuppressed_; }
    bool isComposited() const { return isComposited_; }
    // Called after isSuppressed or isComposited changes, never for repeated values.
    void setOnChange(std::function<void()> onChange) { onChange_ = std::move(onChange); }
    void refresh();

private:
    FrontmostBundleID frontmostBundleID_;
    SecureInputEnabled secureInputEnabled_;
    CompositorMonitor& compositor_;
    std::function<void()> onChange_;
    bool isSuppressed_ = false;
    bool isComposited_ = true;
    // The watcher may already know the session is locked or inactive when the monitor starts.
    bool sessionIsActive_;
    // Secure input has no notification, so it is polled.
    QTimer timer_;
};

}  // namespace vantaro
