// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

#include <QWidget>
#include <vector>

class QLabel;
class QVariantAnimation;

namespace vantaro {

class AppState;
class DisclosureButton;
class PresetChip;
class SettingsStore;
class SliderRow;
class SwitchRow;
class TrailPreviewBlock;

// The Trail tab of the settings panel: the live preview, the presets, the three size sliders and
// the collapsible "MOTION & EFFECTS" section. Every control writes straight into `state`; the
// section's disclosure is kept in `store` under "motionExpanded".
class TrailTabView : public QWidget {
    Q_OBJECT

public:
    static constexpr const char* motionExpandedKey = "motionExpanded";

    TrailTabView(AppState& state, SettingsStore& store, QWidget* parent = nullptr);

    // Shows the current settings (runs by itself after every change of `state`).
    void refresh();

    bool isMotionExpanded() const;
    void toggleMotion();

    TrailPreviewBlock& previewBlock() const { return *preview_; }
    const std::vector<PresetChip*>& presetChips() const { return chips_; }
    const std::vector<SliderRow*>& sliderRows() const { return sliders_; }
    const std::vector<SwitchRow*>& switchRows() const { return switches_; }
    DisclosureButton& motionButton() const { return *motionButton_; }
    QWidget& motionRows() const { return *motionRows_; }

private:
    QWidget* buildPresetRow();
    using Reader = double (AppState::*)() const;
    using Writer = void (AppState::*)(double);
    SliderRow* makeSlider(const QString& title, double lower, double upper, double step,
                          const QString& suffix, Reader read, Writer write);
    void showMotion(bool expanded, bool animated);

    AppState& state_;
    SettingsStore& store_;
    TrailPreviewBlock* preview_ = nullptr;
    std::vector<PresetChip*> chips_;
    std::vector<SliderRow*> sliders_;
    std::vector<SwitchRow*> switches_;
    DisclosureButton* motionButton_ = nullptr;
    QWidget* motionRows_ = nullptr;
    QVariantAnimation* motionAnimation_ = nullptr;
};

}  // namespace vantaro
