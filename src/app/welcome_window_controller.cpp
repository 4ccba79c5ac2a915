// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "app/welcome_window_controller.h"

#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>

#include "app/welcome_view.h"
#include "settings/settings_store.h"
#include "ui/panel_style.h"
#include "ui/settings_view.h"
#include "ui/symbol_painter.h"

namespace vantaro {
namespace {

// Builds the welcome window and the controls window: parentless top-level windows of fixed size
// that share a dark look and are centred on the primary screen. showIfNeeded puts up the welcome
// until it has once been visible; its buttons either close it or lead to openControls, which swaps
// it for the controls window. Both windows delete themselves on closing, so the controller holds
// them through QPointers, where null means that the window is not there.
QWidget* makeWindow(const QString& title) {
    auto* window = new QWidget(nullptr, Qt::Window | Qt::WindowTitleHint |
                                            Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowTitle(title);
    window->setWindowIcon(SymbolPainter::appIcon());
    window->setPalette(PanelStyle::darkPalette());
    window->setAutoFillBackground(true);
    return window;
}

void centre(QWidget& window) {
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        window.move(area.center() - QPoint(window.width() / 2, window.height() / 2));
    }
}

void bringToFront(QWidget& window) {
    window.show();
    window.raise();
    window.activateWindow();
}

}  // namespace

WelcomeWindowController::WelcomeWindowController(SettingsStore& defaults,
                                                 std::function<QWidget*()> makeControls,
                                                 QObject* parent)
    : QObject(parent), defaults_(defaults), makeControls_(std::move(makeControls)) {}

// The windows have no parent to delete them, and the welcome's first button calls back into this
// object, so they must go with it. Deleting a pointer that is already cleared does nothing.
WelcomeWindowController::~WelcomeWindowController() {
    delete welcomeWindow_;
    delete controlsWindow_;
}

// A screen 768 high gives 668; 1080 gives 980, cut to 720; 300 gives 200, raised to 240.
int WelcomeWindowController::controlsHeight(std::optional<int> visibleHeight) {
    return std::clamp(visibleHeight ? *visibleHeight - 100 : 720, 240, 720);
}

void WelcomeWindowController::showIfNeeded(bool launchedAtLogin) {
    // A launch at login leaves the flag unwritten, so the next ordinary launch can still show the
    // welcome.
    if (launchedAtLogin)
        return;
    if (defaults_.readBool(QLatin1String(shownKey)).value_or(false))
        return;
    if (welcomeWindow_)
        return;

    QWidget* window = makeWindow(QStringLiteral("Welcome to Vantaro"));
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* view = new WelcomeView([this] { openControls(); },
                                 [window = QPointer<QWidget>(window)] {
                                     if (window)
                                         window->close();
                                 },
                                 window);
    layout->addWidget(view, 0, Qt::AlignTop);
    // 440 x 370, or taller should the texts need it.
    window->setFixedSize(WelcomeView::width, std::max(370, view->sizeHint().height()));
    centre(*window);
    welcomeWindow_ = window;
    bringToFront(*window);
    view->openControlsButton().setFocus();

    // Recorded only after the window is up; a launch that fails to show it leaves the welcome due
    // next time.
    if (window->isVisible())
        defaults_.setValue(QLatin1String(shownKey), true);
}

void WelcomeWindowController::openControls() {
    // Closing defers the deletion to the event loop, so the button whose click led here outlives
    // its own handler.
    if (welcomeWindow_)
        welcomeWindow_->close();
    if (controlsWindow_) {
        bringToFront(*controlsWindow_);
        return;
    }
    const QScreen* screen = QGuiApplication::primaryScreen();
    const int height = controlsHeight(
        screen ? std::optional<int>(screen->availableGeometry().height()) : std::nullopt);

    QWidget* window = makeWindow(QStringLiteral("Vantaro"));
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(window);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Always shown, so the width reserved below for the bar is right however tall the panel is.
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    scroll->setWidget(makeControls_());
    scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    layout->addWidget(scroll);
    // The panel keeps its width; the scroll bar sits beside it.
    const int scrollBar = window->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, scroll);
    window->setFixedSize(SettingsView::panelWidth + scrollBar, height);
    centre(*window);
    controlsWindow_ = window;
    bringToFront(*window);
}

}  // namespace vantaro
