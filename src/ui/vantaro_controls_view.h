// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

#include <QWidget>
#include <functional>

#include "ui/panel_objects.h"

class QStackedLayout;

namespace vantaro {

class ReadyFlag;
class SettingsView;

// The root of the panel: "Starting Vantaro…" until start-up is ready, the settings after.
// Each time the settings are put on screen it calls `configureTrail`, which is idempotent.
class VantaroControlsView : public QWidget {
    Q_OBJECT

public:
    struct Shared {
        PanelObjects objects;
        const ReadyFlag& isReady;
        std::function<void()> configureTrail;
    };

    explicit VantaroControlsView(Shared shared, QWidget* parent = nullptr);

    // None until start-up is ready.
    SettingsView* settingsView() const { return settings_; }

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();

    Shared shared_;
    QStackedLayout* stack_;
    QWidget* placeholder_;
    SettingsView* settings_ = nullptr;
};

}  // namespace vantaro
