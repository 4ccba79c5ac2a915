// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

#include <QWidget>
#include <functional>

class QPushButton;

namespace vantaro {

// The welcome window's content: where Vantaro lives, a picture of the tray with its icon, and
// two buttons, "Keep running" and "Open Vantaro" (the default, on Return).
class WelcomeView : public QWidget {
    Q_OBJECT

public:
    static constexpr int width = 440;

    WelcomeView(std::function<void()> openControls, std::function<void()> keepRunning,
                QWidget* parent = nullptr);

    QPushButton& keepRunningButton() const { return *keepRunning_; }
    QPushButton& openControlsButton() const { return *openControls_; }

private:
    QPushButton* keepRunning_;
    QPushButton* openControls_;
};

}  // namespace vantaro
