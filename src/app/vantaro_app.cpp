// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "app/vantaro_app.h"

#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include "app/app_delegate.h"
#include "app/welcome_window_controller.h"
#include "gestures/gesture_controller.h"
#include "settings/app_state.h"
#include "ui/symbol_painter.h"
#include "ui/vantaro_controls_view.h"
#include "updates/update_manager.h"

namespace vantaro {
namespace {

// Runs the tray icon and the panel behind it. start() shows a provisional icon and queues
// initialize(), which prepares the welcome, marks the program ready, starts the trail and gestures
// and then checks for updates. A click on the icon goes through togglePanel() to openPanel(),
// which builds the popup on first use, keeps it and places it anew before each showing. The popup
// restarts panelClosed_ whenever it hides, and togglePanel() reads that timer to ignore the click
// that closed it.
constexpr qint64 kReopenGuardMs = 300;

// The frameless popup that holds the panel; it remembers when it closed.
class PanelPopup : public QWidget {
public:
    PanelPopup(QWidget* content, QElapsedTimer& closed)
        : QWidget(nullptr, Qt::Popup | Qt::FramelessWindowHint), closed_(closed) {
        setWindowTitle(QStringLiteral("Vantaro"));
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        // Ties the popup to the size hint of its content, so it grows and shrinks with the panel.
        layout->setSizeConstraint(QLayout::SetFixedSize);
        layout->addWidget(content);
    }

protected:
    void hideEvent(QHideEvent* event) override {
        closed_.start();
        QWidget::hideEvent(event);
    }

private:
    QElapsedTimer& closed_;
};

}  // namespace

VantaroApp::VantaroApp(Shared shared, QObject* parent) : QObject(parent), shared_(shared) {
    connect(&tray_, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) {
                if (reason == QSystemTrayIcon::Trigger)
                    togglePanel();
            });
}

VantaroApp::~VantaroApp() {
    // The popup has no parent to delete it, and its hideEvent() writes to panelClosed_, so it must
    // go before the members are destroyed.
    delete panel_;
}

void VantaroApp::start() {
    tray_.setIcon(SymbolPainter::appIcon(true));
    tray_.setToolTip(QStringLiteral("Vantaro is starting"));
    tray_.show();
    QTimer::singleShot(0, this, &VantaroApp::initialize);
}

void VantaroApp::initialize() {
    if (didInitialize_)
        return;
    // Set before the work starts, so a call that arrives during the sequence also returns early.
    didInitialize_ = true;

    shared_.delegate.prepareWelcome(
        shared_.objects.defaults, [this] { return makeControls(); },
        QSystemTrayIcon::isSystemTrayAvailable());
    isReady_.setReady();
    tray_.setIcon(SymbolPainter::appIcon());
    tray_.setToolTip(QStringLiteral("Vantaro"));
    configureTrail();
    shared_.objects.updates.checkForUpdates();
}

// Runs from initialize() and again whenever the controls view calls the function it got from
// makeControls(), so both calls below can repeat on the same objects.
void VantaroApp::configureTrail() {
    shared_.delegate.configure(shared_.objects.state);
    shared_.objects.gestureController.start(shared_.objects.state, shared_.objects.gestures);
}

QWidget* VantaroApp::makeControls() {
    // Created without a parent: whoever calls this must take ownership, as PanelPopup does by
    // adding the view to its layout.
    return new VantaroControlsView({shared_.objects, isReady_, [this] { configureTrail(); }});
}

void VantaroApp::togglePanel() {
    if (panel_ && panel_->isVisible()) {
        panel_->hide();
        return;
    }
    // The timer is invalid until the panel has been hidden once, so the first click passes. A
    // click 40 ms after hiding is ignored; one after 300 ms opens the panel.
    if (panelClosed_.isValid() && panelClosed_.elapsed() < kReopenGuardMs)
        return;
    openPanel();
}

void VantaroApp::openPanel() {
    if (!QSystemTrayIcon::isSystemTrayAvailable()) {
        if (WelcomeWindowController* welcome = shared_.delegate.welcomeController())
            welcome->openControls();
        return;
    }
    if (!panel_)
        panel_ = new PanelPopup(makeControls(), panelClosed_);
    // Must come before placePanel(), which computes the position from the current size.
    panel_->adjustSize();
    placePanel();
    panel_->show();
    panel_->raise();
    panel_->activateWindow();
}

void VantaroApp::placePanel() {
    // Below the icon when it sits in the upper half of its screen, above it otherwise; next to
    // the pointer when the tray does not say where the icon is.
    QRect anchor = tray_.geometry();
    if (!anchor.isValid())
        anchor = QRect(QCursor::pos(), QSize(1, 1));
    const QScreen* screen = QGuiApplication::screenAt(anchor.center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QRect area =
        screen ? screen->availableGeometry() : QRect(anchor.topLeft(), panel_->size());
    const QSize size = panel_->size();
    int x = anchor.center().x() - size.width() / 2;
    // With an area from y 0 to 1079, an icon at 0 to 23 puts the panel at 23 + 4 = 27. An icon
    // starting at 1056 puts a panel 400 high at 1056 - 4 - 400 = 652.
    int y = anchor.center().y() < area.center().y() ? anchor.bottom() + 4
                                                    : anchor.top() - 4 - size.height();
    // QRect::right() is the last pixel inside, hence the + 1: in an area 1920 wide from 0, a panel
    // 300 wide goes no further than x 1620. The std::max keeps the upper bound from falling below
    // the lower one, which std::clamp requires; a panel wider than the area starts at its left
    // edge.
    x = std::clamp(x, area.left(), std::max(area.left(), area.right() + 1 - size.width()));
    y = std::clamp(y, area.top(), std::max(area.top(), area.bottom() + 1 - size.height()));
    panel_->move(x, y);
}

}  // namespace vantaro
