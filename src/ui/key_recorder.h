// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

#include <QPushButton>
#include <optional>

#include "common/key_combo.h"

class QKeyEvent;

namespace vantaro {

// A button that records one key combination. A click starts recording; the first key press
// that follows, in any window of the program, is captured and swallowed. Escape cancels
// whatever the modifiers; a second click or hiding the button stops without a change.
class KeyRecorder : public QPushButton {
    Q_OBJECT

public:
    explicit KeyRecorder(QWidget* parent = nullptr);
    ~KeyRecorder() override;

    // The combination shown; the owner sets it from the letter's binding.
    const std::optional<KeyCombo>& combo() const { return combo_; }
    void setCombo(std::optional<KeyCombo> combo);

    bool isRecording() const { return recording_; }
    void start();
    void stop();

    // The combination a key press records; none for Escape and for keys without a key code.
    static std::optional<KeyCombo> comboFor(const QKeyEvent& event);

signals:
    // A combination was captured; `combo()` already holds it.
    void recorded(const KeyCombo& combo);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void refresh();

    std::optional<KeyCombo> combo_;
    bool recording_ = false;
};

}  // namespace vantaro
