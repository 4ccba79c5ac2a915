// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "overlay/trail_overlay_panel.h"

#include <QScreen>

namespace vantaro {

// Sets up the click-through window and hosts one content view inside it. The translucency
// attribute is set before the window is first shown, because the native window's format depends on
// it. A null screen leaves Qt's default choice in place.
TrailOverlayPanel::TrailOverlayPanel(const QRect& geometry, QScreen* screen)
    : QWidget(nullptr, Qt::Window | Qt::X11BypassWindowManagerHint | Qt::FramelessWindowHint |
                           Qt::WindowStaysOnTopHint | Qt::WindowTransparentForInput |
                           Qt::WindowDoesNotAcceptFocus | Qt::NoDropShadowWindowHint) {
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_X11DoNotAcceptFocus);
    setFocusPolicy(Qt::NoFocus);
    setWindowTitle(QStringLiteral("Vantaro trail"));
    if (screen)
        setScreen(screen);
    setGeometry(geometry);
}

void TrailOverlayPanel::setContentView(QWidget* view) {
    contentView_ = view;
    // Reparenting passes ownership to the panel and hides the view, so a view added to a visible
    // panel needs its own show().
    view->setParent(this);
    view->setGeometry(rect());
}

}  // namespace vantaro
