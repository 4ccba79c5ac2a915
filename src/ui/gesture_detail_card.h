// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

#include <QWidget>
#include <functional>
#include <string>

class QLabel;
class QLayout;
class QLineEdit;
class QVBoxLayout;

namespace vantaro {

class AppState;
class BigLetter;
class GestureController;
class GestureSettings;
class InstalledApps;
class KeyRecorder;
class LinkButton;
class MenuButton;
class ToggleSwitch;
class TrainingDots;
struct GestureBinding;

// Edits the binding of one letter: whether it is on, what it does and the action's parameter,
// and the user's handwriting samples for it. It warns when another letter already does the
// same thing and when the action needs a permission the program lacks. Every edit goes
// through `gestures.update`, one field at a time; the card keeps no copy of a setting.
class GestureDetailCard : public QWidget {
    Q_OBJECT

public:
    // The accessibility note follows `state` as it is at each refresh.
    GestureDetailCard(const AppState& state, GestureSettings& gestures,
                      GestureController& controller, InstalledApps& apps,
                      QWidget* parent = nullptr);

    void setLetter(const std::string& letter);
    const std::string& letter() const { return letter_; }
    // Shows the shared objects as they are now (runs by itself after each change).
    void refresh();

    ToggleSwitch& enabledSwitch() const { return *enabledSwitch_; }
    MenuButton& actionMenu() const { return *actionMenu_; }
    MenuButton& appMenu() const { return *appMenu_; }
    QLineEdit& shortcutField() const { return *shortcutField_; }
    QLineEdit& linkField() const { return *linkField_; }
    KeyRecorder& keyRecorder() const { return *keyRecorder_; }
    QLabel& duplicateWarning() const { return *duplicateWarning_; }
    QLabel& accessibilityNote() const { return *accessibilityNote_; }
    QLabel& actionHint() const { return *actionHint_; }
    QLabel& tip() const { return *tip_; }
    QWidget& trainingRows() const { return *trainingRows_; }
    TrainingDots& trainingDots() const { return *trainingDots_; }
    QWidget& teachRow() const { return *teachRow_; }
    LinkButton& useDefaultButton() const { return *useDefault_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* buildLeftColumn();
    QWidget* buildRightColumn();
    // The rows of the right column, top to bottom; each sets the members it holds.
    QLayout* buildTitleRow(QWidget* column);
    // A field whose every edit `store`s the typed text in the letter's binding.
    QLineEdit* buildTextField(const QString& placeholder, QWidget* column,
                              std::function<void(GestureBinding&, std::string)> store);
    KeyRecorder* buildKeyRecorder(QWidget* column);
    // The duplicate warning, the action hint, the accessibility note and the tip.
    void buildNotes(QWidget* column, QVBoxLayout& layout);
    QWidget* buildTrainingRows(QWidget* column);
    QWidget* buildTeachRow(QWidget* column);
    void refreshActionMenu(const GestureBinding& binding);
    void refreshParameterEditor(const GestureBinding& binding);
    void refreshAppMenu(const GestureBinding& binding);
    void refreshAccessibilityNote(const GestureBinding& binding);
    void refreshHandwriting(const GestureBinding& binding);
    QString modifierName() const;

    const AppState& state_;
    GestureSettings& gestures_;
    GestureController& controller_;
    InstalledApps& apps_;
    std::string letter_ = "S";

    BigLetter* bigLetter_ = nullptr;
    QLabel* drawHint_ = nullptr;
    QLabel* title_ = nullptr;
    ToggleSwitch* enabledSwitch_ = nullptr;
    MenuButton* actionMenu_ = nullptr;
    MenuButton* appMenu_ = nullptr;
    QLineEdit* shortcutField_ = nullptr;
    QLineEdit* linkField_ = nullptr;
    KeyRecorder* keyRecorder_ = nullptr;
    QLabel* duplicateWarning_ = nullptr;
    QLabel* actionHint_ = nullptr;
    QLabel* accessibilityNote_ = nullptr;
    QLabel* tip_ = nullptr;
    QWidget* trainingRows_ = nullptr;
    QLabel* trainingPrompt_ = nullptr;
    TrainingDots* trainingDots_ = nullptr;
    QWidget* teachRow_ = nullptr;
    QLabel* useDefaultSeparator_ = nullptr;
    LinkButton* useDefault_ = nullptr;
};

}  // namespace vantaro
