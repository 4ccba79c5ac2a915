// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QSystemTrayIcon>

#include "ui/panel_objects.h"
#include "ui/ready_flag.h"

class QWidget;

namespace vantaro {

class AppDelegate;

// The program's presence on the desktop: the tray icon, the panel that opens from it, and the
// start-up sequence that runs once the icon is up.
class VantaroApp : public QObject {
    Q_OBJECT

public:
    struct Shared {
        PanelObjects objects;
        AppDelegate& delegate;
    };

    explicit VantaroApp(Shared shared, QObject* parent = nullptr);
    ~VantaroApp() override;

    // Puts the "starting" icon in the tray; the start-up sequence follows on the next turn of
    // the event loop.
    void start();
    // The start-up sequence; runs once, later calls do nothing.
    void initialize();

    // Opens the panel next to the tray icon (or, with no tray, the controls window).
    void openPanel();
    void togglePanel();

    const ReadyFlag& isReady() const { return isReady_; }
    QSystemTrayIcon& trayIcon() { return tray_; }
    QWidget* panel() const { return panel_; }
    // A new panel root over the shared objects.
    QWidget* makeControls();

private:
    void configureTrail();
    void placePanel();

    Shared shared_;
    ReadyFlag isReady_;
    bool didInitialize_ = false;
    QSystemTrayIcon tray_;
    QPointer<QWidget> panel_;
    // A click on the icon while the panel is open first closes the panel (a click outside a
    // popup does that), then arrives at the icon: it must not reopen it at once.
    QElapsedTimer panelClosed_;
};

}  // namespace vantaro
