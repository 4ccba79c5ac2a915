// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "ui/trail_preview_block.h"

#include <QPainter>
#include <QPainterPath>

#include "settings/app_state.h"
#include "trail/trail_preview_view.h"
#include "ui/panel_style.h"

namespace vantaro {
namespace {

// Lays a painted overlay on a live preview so that the rectangular preview looks like a rounded
// card. resizeEvent gives both children the same rectangle, and the overlay asks the block for the
// caption and its colour whenever it paints. The block does not listen to the state itself: its
// owner must call refresh after a change.
constexpr double kRadius = 10.0;
constexpr int kInset = 10;

}  // namespace

// Drawn over the preview: the panel's background outside the rounded corners, the hairline
// frame and the caption. It lets every click through to the preview.
class TrailPreviewBlock::Frame : public QWidget {
public:
    // The block is both parent and data source, so the reference stays valid for as long as the
    // frame exists.
    explicit Frame(TrailPreviewBlock& block) : QWidget(&block), block_(block) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF bounds(rect());
        QPainterPath shape;
        shape.addRoundedRect(bounds, kRadius, kRadius);
        QPainterPath outside;
        outside.addRect(bounds);
        // The preview itself is not clipped; its corners are hidden by filling the bounds minus
        // the rounded shape with the window colour.
        painter.fillPath(outside.subtracted(shape), palette().color(QPalette::Window));

        painter.setPen(QPen(PanelStyle::primary(*this, 0.08), 1.0));
        painter.setBrush(Qt::NoBrush);
        // A one pixel pen is centred on its path, so the half pixel inset keeps the whole line
        // inside the widget. The radius shrinks by the same amount, 10 to 9.5, to follow the
        // filled corners.
        painter.drawRoundedRect(bounds.adjusted(0.5, 0.5, -0.5, -0.5), kRadius - 0.5,
                                kRadius - 0.5);

        painter.setFont(PanelStyle::captionMonospaced());
        painter.setPen(block_.captionColor());
        painter.drawText(rect().adjusted(kInset, kInset, -kInset, -kInset),
                         Qt::AlignLeft | Qt::AlignBottom, block_.caption());
    }

private:
    TrailPreviewBlock& block_;
};

TrailPreviewBlock::TrailPreviewBlock(AppState& state, QWidget* parent)
    : QWidget(parent),
      state_(state),
      preview_(new TrailPreviewView(state, this)),
      frame_(new Frame(*this)) {
    setFixedHeight(110);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAccessibleName(QStringLiteral("Trail preview"));
    // Needs `frame_` to exist already, because refresh asks it to repaint.
    refresh();
}

void TrailPreviewBlock::refresh() {
    const std::optional<Preset> preset = state_.currentPreset();
    caption_ = preset ? QString::fromStdString(displayName(*preset)) : QStringLiteral("Custom");
    frame_->update();
}

QColor TrailPreviewBlock::captionColor() const {
    return state_.highContrast() ? QColor::fromRgbF(0, 0, 0, 0.55f)
                                 : QColor::fromRgbF(1, 1, 1, 0.6f);
}

void TrailPreviewBlock::resizeEvent(QResizeEvent*) {
    preview_->setGeometry(rect());
    frame_->setGeometry(rect());
    // Keeps the frame above the preview, which would otherwise cover the corners, the outline and
    // the caption.
    frame_->raise();
}

}  // namespace vantaro
