// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

#include <QDialog>

class QLabel;

namespace vantaro {

class AppState;
class KeyRecorder;

// Chooses the trail's toggle key: a click on the key recorder starts listening; a combination
// ToggleKeyRule allows, or "No Key", is written to the settings at once and closes the dialog,
// and any other combination is refused with a word on why.
class ToggleKeyDialog : public QDialog {
    Q_OBJECT

public:
    explicit ToggleKeyDialog(AppState& state, QWidget* parent = nullptr);

    KeyRecorder& recorder() const { return *recorder_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    KeyRecorder* recorder_ = nullptr;
    QLabel* refusal_ = nullptr;
};

}  // namespace vantaro
