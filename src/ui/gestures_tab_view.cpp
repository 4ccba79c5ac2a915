// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "ui/gestures_tab_view.h"

#include <QGraphicsOpacityEffect>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QVBoxLayout>

#include "actions/gesture_settings.h"
#include "gestures/gesture_controller.h"
#include "settings/app_state.h"
#include "ui/gesture_detail_card.h"
#include "ui/letter_tile.h"
#include "ui/menu_button.h"
#include "ui/panel_style.h"
#include "ui/toggle_switch.h"

namespace vantaro {
namespace {

// The 26 letters fill three rows of seven and leave five in a fourth.
constexpr int kColumns = 7;
constexpr int kGap = 6;

}  // namespace

// The header, grid and card must exist before the first refresh, which uses their widgets
// unchecked. The controller is not watched here, since the card listens to it on its own.
GesturesTabView::GesturesTabView(AppState& state, GestureSettings& gestures,
                                 GestureController& controller, InstalledApps& apps,
                                 QWidget* parent)
    : QWidget(parent), state_(state), gestures_(gestures), controller_(controller) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 0, 16, 16);
    column->setSpacing(12);
    column->addWidget(buildHeader());
    // A lone tap of Alt or Super opens menus and overviews; a stroke drawn holding one is kept
    // from counting as a tap by pressing a key with no symbol, and without one that fails.
    tapNotice_ = new QLabel(this);
    tapNotice_->setFont(PanelStyle::caption());
    tapNotice_->setForegroundRole(PanelStyle::secondaryRole);
    tapNotice_->setWordWrap(true);
    column->addWidget(tapNotice_);

    // The grid and the card share this parent so that one call disables or dims both. The header
    // stays outside it, which keeps the switch usable while gestures are off.
    body_ = new QWidget(this);
    auto* body = new QVBoxLayout(body_);
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(12);
    body->addWidget(buildGrid());
    card_ = new GestureDetailCard(state, gestures, controller, apps, body_);
    // Keeps the card on the tab's own selection, even if the two classes come to start with
    // different letters.
    card_->setLetter(selectedLetter_);
    body->addWidget(card_);
    column->addWidget(body_);
    column->addStretch(1);

    dimming_ = new QGraphicsOpacityEffect(body_);
    dimming_->setOpacity(1.0);
    // While disabled, the effect lets the body paint directly instead of through an off-screen
    // image; refresh turns it on only for dimming.
    dimming_->setEnabled(false);
    body_->setGraphicsEffect(dimming_);

    connect(&state_, &AppState::changed, this, &GesturesTabView::refresh);
    connect(&gestures_, &GestureSettings::changed, this, &GesturesTabView::refresh);
    refresh();
}

QWidget* GesturesTabView::buildHeader() {
    auto* header = new QWidget(this);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    auto* prompt = new QLabel(QStringLiteral("Draw while holding"), header);
    prompt->setFont(PanelStyle::subheadline());
    row->addWidget(prompt);

    modifierPicker_ = new MenuButton(MenuButton::Size::regular, header);
    modifierPicker_->setAccessibleName(QStringLiteral("Modifier"));
    for (GestureModifier modifier : allGestureModifiers) {
        QAction* item =
            modifierPicker_->popup().addAction(QString::fromUtf8(displayName(modifier)));
        item->setCheckable(true);
        // Refresh compares this number with the current modifier to place the check mark.
        item->setData(static_cast<int>(modifier));
        connect(item, &QAction::triggered, this,
                [this, modifier] { gestures_.setModifier(modifier); });
    }
    row->addWidget(modifierPicker_);
    row->addStretch(1);

    gesturesSwitch_ =
        new ToggleSwitch(QStringLiteral("Gestures"), ToggleSwitch::Size::small, header);
    connect(gesturesSwitch_, &ToggleSwitch::clicked, this,
            [this](bool on) { gestures_.setEnabled(on); });
    row->addWidget(gesturesSwitch_);
    return header;
}

QWidget* GesturesTabView::buildGrid() {
    auto* grid = new QWidget(this);
    auto* layout = new QGridLayout(grid);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setHorizontalSpacing(kGap);
    layout->setVerticalSpacing(kGap);
    int index = 0;
    for (std::string_view letter : GestureSettings::letters) {
        auto* tile = new LetterTile(QString::fromUtf8(letter), grid);
        // The handler holds a view, not a copy, so the characters behind GestureSettings::letters
        // must live as long as the tiles.
        connect(tile, &LetterTile::clicked, this,
                [this, letter] { selectLetter(std::string(letter)); });
        // Index 9, for example, lands in row 1, column 2, both counted from zero.
        layout->addWidget(tile, index / kColumns, index % kColumns);
        tiles_.push_back(tile);
        ++index;
    }
    for (int c = 0; c < kColumns; ++c) {
        // Equal stretch and an equal minimum for every column let the tiles share the width
        // evenly.
        layout->setColumnStretch(c, 1);
        layout->setColumnMinimumWidth(c, 10);
    }
    return grid;
}

void GesturesTabView::selectLetter(const std::string& letter) {
    // A click on the letter already selected leaves its training running.
    if (letter != selectedLetter_) {
        controller_.cancelTraining();
    }
    selectedLetter_ = letter;
    card_->setLetter(letter);
    for (LetterTile* tile : tiles_) {
        // Every tile is visited, so the previously selected one loses its mark in the same pass.
        tile->setSelected(tile->letter().toStdString() == selectedLetter_);
    }
}

void GesturesTabView::refresh() {
    PanelStyle::setAccent(*this, state_.midColor());

    const GestureModifier modifier = gestures_.modifier();
    modifierPicker_->setText(QString::fromUtf8(displayName(modifier)));
    const bool tapMatters =
        modifier == GestureModifier::option || modifier == GestureModifier::command;
    // A single arg call replaces both occurrences of %1 with the modifier's name.
    tapNotice_->setText(QStringLiteral("The keyboard map has no spare key: releasing %1 after "
                                       "drawing may reach programs as a tap of %1")
                            .arg(QString::fromUtf8(displayName(modifier))));
    tapNotice_->setVisible(tapMatters && !state_.modifierTapSpoilable());
    for (QAction* item : modifierPicker_->popup().actions()) {
        // The items are in no exclusive group, so each mark is set or cleared here. setChecked
        // does not emit triggered, so the modifier is not stored again.
        item->setChecked(item->data().toInt() == static_cast<int>(modifier));
    }

    const bool on = gestures_.enabled();
    gesturesSwitch_->setCheckedSilently(on);
    gesturesSwitch_->setToolTip(on ? QStringLiteral("Turn gestures off")
                                   : QStringLiteral("Turn gestures on"));
    // Disabling the parent reaches all its children but keeps their own settings: an editor the
    // card disabled for a switched-off letter stays disabled when gestures come back on.
    body_->setEnabled(on);
    dimming_->setEnabled(!on);
    dimming_->setOpacity(on ? 1.0 : 0.5);

    for (LetterTile* tile : tiles_) {
        tile->setBinding(gestures_.binding(tile->letter().toStdString()));
        tile->setSelected(tile->letter().toStdString() == selectedLetter_);
    }
}

}  // namespace vantaro
