// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

#include <QDialog>

namespace vantaro {

class AppState;
class KeyRecorder;

// Chooses the trail's toggle key: the key recorder is already listening when the dialog opens;
// a recorded combination, or "No Key", is written to the settings at once and closes it.
class ToggleKeyDialog : public QDialog {
    Q_OBJECT

public:
    explicit ToggleKeyDialog(AppState& state, QWidget* parent = nullptr);

    KeyRecorder& recorder() const { return *recorder_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    KeyRecorder* recorder_ = nullptr;
};

}  // namespace vantaro
