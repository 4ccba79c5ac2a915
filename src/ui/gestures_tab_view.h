// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

#include <QWidget>
#include <string>
#include <vector>

class QGraphicsOpacityEffect;
class QLabel;

namespace vantaro {

class AppState;
class GestureController;
class GestureDetailCard;
class GestureSettings;
class InstalledApps;
class LetterTile;
class MenuButton;
class ToggleSwitch;

// The Gestures tab of the settings panel: the modifier held while drawing, the switch for all
// gestures, the grid of the 26 letters and the detail card of the selected letter. While
// gestures are off the grid and the card are dimmed and inert.
class GesturesTabView : public QWidget {
    Q_OBJECT

public:
    GesturesTabView(AppState& state, GestureSettings& gestures, GestureController& controller,
                    InstalledApps& apps, QWidget* parent = nullptr);

    // Shows the shared objects as they are now (runs by itself after each change).
    void refresh();

    const std::string& selectedLetter() const { return selectedLetter_; }
    // What a click on a tile does: another letter first stops any handwriting training.
    void selectLetter(const std::string& letter);

    MenuButton& modifierPicker() const { return *modifierPicker_; }
    // Shown while taps of the modifier cannot be kept from programs.
    QLabel& tapNotice() const { return *tapNotice_; }
    ToggleSwitch& gesturesSwitch() const { return *gesturesSwitch_; }
    const std::vector<LetterTile*>& tiles() const { return tiles_; }
    GestureDetailCard& detailCard() const { return *card_; }
    QWidget& body() const { return *body_; }

private:
    QWidget* buildHeader();
    QWidget* buildGrid();

    AppState& state_;
    GestureSettings& gestures_;
    GestureController& controller_;
    std::string selectedLetter_ = "S";

    MenuButton* modifierPicker_ = nullptr;
    QLabel* tapNotice_ = nullptr;
    ToggleSwitch* gesturesSwitch_ = nullptr;
    std::vector<LetterTile*> tiles_;
    GestureDetailCard* card_ = nullptr;
    QWidget* body_ = nullptr;
    QGraphicsOpacityEffect* dimming_ = nullptr;
};

}  // namespace vantaro
