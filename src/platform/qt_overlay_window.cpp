// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "platform/qt_overlay_window.h"

#include <QBackingStore>
#include <QGuiApplication>
#include <QPainter>
#include <QRegion>
#include <QScreen>
#include <QWindow>
#include <cmath>

#include "platform/desktop_frame.h"
#include "platform/screen_list.h"

namespace vantaro {
namespace {

// The input region of a window that takes no input: a point outside it. Qt's
// Qt::WindowTransparentForInput sets no input region on Wayland, and an empty mask means the
// whole window there; a mask is the window's input region.
const QRegion kNoInput(-1, -1, 1, 1);

}  // namespace

QtOverlayWindow::QtOverlayWindow(QScreen* screen, const QSize& pixelSize, LitPart litPart)
    : litPart_(std::move(litPart)),
      corner_(QtScreenList::geometryOf(screen).topLeft()),
      window_(std::make_unique<QWindow>(screen)),
      image_(pixelSize, QImage::Format_ARGB32_Premultiplied) {
    image_.fill(Qt::transparent);
    window_->setSurfaceType(QSurface::RasterSurface);
    QSurfaceFormat format = window_->format();
    format.setAlphaBufferSize(8);
    window_->setFormat(format);
    window_->setFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowTransparentForInput |
                      Qt::WindowDoesNotAcceptFocus | Qt::WindowStaysOnTopHint);
    // The title says which screen the window covers: the compositor places it there.
    window_->setTitle(
        QStringLiteral("%1 %2,%3").arg(QLatin1String(title)).arg(corner_.x()).arg(corner_.y()));
    // Its size is fixed, so that the compositor neither maximizes nor resizes it.
    const QRect geometry = QtScreenList::geometryOf(screen);
    window_->setMinimumSize(geometry.size());
    window_->setMaximumSize(geometry.size());
    window_->setMask(kNoInput);
    window_->setGeometry(geometry);
    store_ = std::make_unique<QBackingStore>(window_.get());
}

QtOverlayWindow::~QtOverlayWindow() {
    store_.reset();
    window_.reset();
}

void QtOverlayWindow::show() {
    if (window_->isVisible())
        return;
    window_->show();
    // The first frame maps the window, with nothing lit.
    tellLit(QRect());
    const QRect all = image_.rect();
    flush(std::span<const QRect>(&all, 1));
}

void QtOverlayWindow::hide() {
    window_->hide();
    toldLit_.reset();
}

void QtOverlayWindow::tellLit(const QRect& part) {
    if (toldLit_ == part)
        return;
    toldLit_ = part;
    if (litPart_)
        litPart_(corner_, part);
}

bool QtOverlayWindow::isVisible() const {
    return window_->isVisible();
}

unsigned long QtOverlayWindow::nativeId() const {
    return window_->winId();
}

void QtOverlayWindow::present(std::span<const QRect> rects) {
    if (!window_->isVisible())
        return;
    QRect lit;
    for (const QRect& rect : rects)
        lit |= rect;
    tellLit(lit & image_.rect());
    flush(rects);
}

void QtOverlayWindow::flush(std::span<const QRect> rects) {
    const double ratio = window_->devicePixelRatio();
    const QRect bounds(QPoint(0, 0), window_->size());
    QRegion region;
    for (const QRect& rect : rects)
        region += DesktopFrame::coveringPoints(rect, ratio) & bounds;
    if (region.isEmpty()) {
        // Nothing changed: the window is told so, so that its next refresh is paced all the same.
        region = QRect(0, 0, 1, 1);
    }
    store_->resize(window_->size());
    store_->beginPaint(region);
    QPainter painter(store_->paintDevice());
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    for (const QRect& part : region) {
        const QRectF source(part.x() * ratio, part.y() * ratio, part.width() * ratio,
                            part.height() * ratio);
        painter.drawImage(QRectF(part), image_, source & QRectF(image_.rect()));
    }
    painter.end();
    store_->endPaint();
    store_->flush(region);
}

void QtOverlayWindow::clear(std::span<const QRect> rects) {
    QPainter painter(&image_);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    for (const QRect& rect : rects)
        painter.fillRect(rect, Qt::transparent);
    painter.end();
    if (!window_->isVisible())
        return;
    // All transparent now.
    tellLit(QRect());
    flush(rects);
}

std::unique_ptr<OverlayWindow> QtOverlayWindowFactory::create(const QRect& deviceGeometry) {
    for (QScreen* screen : QGuiApplication::screens()) {
        if (screen->geometry().topLeft() == deviceGeometry.topLeft())
            return std::make_unique<QtOverlayWindow>(screen, deviceGeometry.size(), litPart_);
    }
    return nullptr;
}

}  // namespace vantaro
