// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "ui/key_recorder.h"

#include <QApplication>
#include <QFontDatabase>
#include <QKeyEvent>

#include "common/key_names.h"
#include "common/modifier_mask.h"
#include "common/virtual_key_table.h"
#include "ui/panel_style.h"

namespace vantaro {
namespace {

// Keys that only modify others: holding them is part of a combination, not its key.
bool isModifierKey(int key) {
    switch (key) {
        case Qt::Key_Shift:
        case Qt::Key_Control:
        case Qt::Key_Meta:
        case Qt::Key_Alt:
        case Qt::Key_AltGr:
        case Qt::Key_Super_L:
        case Qt::Key_Super_R:
        case Qt::Key_Hyper_L:
        case Qt::Key_Hyper_R:
        case Qt::Key_CapsLock:
        case Qt::Key_NumLock:
        case Qt::Key_Mode_switch:
            return true;
        default:
            return false;
    }
}

// Only the four modifiers a combination keeps; Caps Lock and the keypad flag are dropped.
std::uint64_t modifierMask(Qt::KeyboardModifiers m) {
    std::uint64_t bits = 0;
    if (m & Qt::ShiftModifier)
        bits |= ModifierMask::shift;
    if (m & Qt::ControlModifier)
        bits |= ModifierMask::control;
    if (m & Qt::AltModifier)
        bits |= ModifierMask::option;
    if (m & Qt::MetaModifier)
        bits |= ModifierMask::command;  // Super on X11
    return bits;
}

}  // namespace

KeyRecorder::KeyRecorder(QWidget* parent) : QPushButton(parent) {
    setMinimumWidth(120);
    setToolTip(QStringLiteral("Click, then press the key combination. Esc cancels."));
    connect(this, &QPushButton::clicked, this, [this] { recording_ ? stop() : start(); });
    refresh();
}

KeyRecorder::~KeyRecorder() {
    stop();
}

void KeyRecorder::setCombo(std::optional<KeyCombo> combo) {
    combo_ = std::move(combo);
    refresh();
}

void KeyRecorder::start() {
    if (recording_) {
        return;
    }
    recording_ = true;
    qApp->installEventFilter(this);
    refresh();
}

void KeyRecorder::stop() {
    if (!recording_) {
        return;
    }
    recording_ = false;
    qApp->removeEventFilter(this);
    refresh();
}

std::optional<KeyCombo> KeyRecorder::comboFor(const QKeyEvent& event) {
    // The keysym X reported for the key; the table leads shifted symbols back to their key.
    const std::optional<std::uint16_t> code = VirtualKeyTable::keyCode(event.nativeVirtualKey());
    if (!code || *code == VirtualKeyTable::escape) {
        return std::nullopt;
    }
    const std::uint64_t bits = modifierMask(event.modifiers());
    return KeyCombo{*code, bits, KeyNames::combination(*code, bits)};
}

bool KeyRecorder::eventFilter(QObject* watched, QEvent* event) {
    if (!recording_) {
        return QPushButton::eventFilter(watched, event);
    }
    if (event->type() == QEvent::ShortcutOverride) {
        // Claim the key so that no shortcut of the panel fires before the press arrives.
        event->accept();
        return true;
    }
    if (event->type() != QEvent::KeyPress) {
        return QPushButton::eventFilter(watched, event);
    }
    const auto& key = static_cast<const QKeyEvent&>(*event);
    if (isModifierKey(key.key())) {
        return true;
    }
    const std::optional<KeyCombo> captured = comboFor(key);
    stop();
    if (captured) {
        setCombo(captured);
        emit recorded(*captured);
    }
    return true;
}

void KeyRecorder::hideEvent(QHideEvent* event) {
    stop();
    QPushButton::hideEvent(event);
}

void KeyRecorder::refresh() {
    QFont font = PanelStyle::subheadline();
    if (recording_) {
        setText(QStringLiteral("Press keys…"));
    } else if (combo_) {
        // The stored display text may be another system's; the combination is shown the
        // Linux way.
        setText(QString::fromStdString(KeyNames::combination(combo_->keyCode, combo_->modifiers)));
        QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        mono.setPixelSize(font.pixelSize());
        font = mono;
    } else {
        setText(QStringLiteral("Record shortcut"));
    }
    setFont(font);
}

}  // namespace vantaro
