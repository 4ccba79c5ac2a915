// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

namespace vantaro {

class SettingsStore;

// The first-run welcome: on the first ordinary launch a small window says where Vantaro lives
// and offers to open the settings in an ordinary window. Once it has been on screen it is
// never shown again.
class WelcomeWindowController : public QObject {
    Q_OBJECT

public:
    static constexpr const char* shownKey = "hasShownMenuBarWelcome";

    // `makeControls` builds a fresh panel root for the controls window.
    WelcomeWindowController(SettingsStore& defaults, std::function<QWidget*()> makeControls,
                            QObject* parent = nullptr);
    ~WelcomeWindowController() override;

    void showIfNeeded(bool launchedAtLogin);
    // Closes the welcome window and shows the controls window (a new one unless it is open).
    void openControls();

    QWidget* welcomeWindow() const { return welcomeWindow_; }
    QWidget* controlsWindow() const { return controlsWindow_; }

    // The controls window's height for a screen whose visible height is `visibleHeight` (none:
    // no screen): that height less 100, kept between 240 and 720.
    static int controlsHeight(std::optional<int> visibleHeight);

private:
    SettingsStore& defaults_;
    std::function<QWidget*()> makeControls_;
    // Closing a window deletes it, which clears these.
    QPointer<QWidget> welcomeWindow_;
    QPointer<QWidget> controlsWindow_;
};

}  // namespace vantaro
