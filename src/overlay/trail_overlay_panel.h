// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

#include <QRect>
#include <QWidget>

class QScreen;

namespace vantaro {

// A borderless, translucent window over one whole screen that every click passes through and
// that never takes focus or becomes active: override-redirect (a window managed as a tool
// window would swallow clicks), an empty input shape, always on top. Its content view fills it.
class TrailOverlayPanel final : public QWidget {
    Q_OBJECT

public:
    // `geometry` is the screen's in Qt's logical coordinates.
    TrailOverlayPanel(const QRect& geometry, QScreen* screen);
    // Makes `view` the panel's content, filling it.
    void setContentView(QWidget* view);
    QWidget* contentView() const { return contentView_; }

private:
    QWidget* contentView_ = nullptr;
};

}  // namespace vantaro
