// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

#include <QWidget>

namespace vantaro {

class AppState;
class TrailPreviewView;

// The live trail preview at the top of the Trail tab, with rounded corners, a hairline frame
// and a caption naming the current preset ("Custom" when the colours match none).
class TrailPreviewBlock : public QWidget {
    Q_OBJECT

public:
    explicit TrailPreviewBlock(AppState& state, QWidget* parent = nullptr);

    // Re-reads the caption from the settings.
    void refresh();

    const QString& caption() const { return caption_; }
    // The caption's colour: dark on the light high-contrast background, light otherwise.
    QColor captionColor() const;
    TrailPreviewView& preview() const { return *preview_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    class Frame;

    AppState& state_;
    TrailPreviewView* preview_;
    Frame* frame_;
    QString caption_;
};

}  // namespace vantaro
