// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "ui/toggle_key_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/key_names.h"
#include "settings/app_state.h"
#include "settings/toggle_key_rule.h"
#include "ui/key_recorder.h"
#include "ui/panel_style.h"

namespace vantaro {

ToggleKeyDialog::ToggleKeyDialog(AppState& state, QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Trail Toggle Key"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(10);
    auto* prompt = new QLabel(
        QStringLiteral("Click the key below, then press the keys that turn the trail on and off "
                       "from anywhere: a key with Ctrl, Alt or Super, or a function key. Esc keeps "
                       "the current one."),
        this);
    prompt->setWordWrap(true);
    prompt->setFont(PanelStyle::subheadline());
    column->addWidget(prompt);

    recorder_ = new KeyRecorder(this);
    // Return is no click on it: only a click, or Space on it, starts recording.
    recorder_->setAutoDefault(false);
    recorder_->setCombo(state.toggleShortcut());
    column->addWidget(recorder_, 0, Qt::AlignLeft);
    refusal_ = new QLabel(this);
    refusal_->setWordWrap(true);
    refusal_->setFont(PanelStyle::subheadline());
    refusal_->hide();
    column->addWidget(refusal_);
    connect(recorder_, &KeyRecorder::recorded, this, [this, &state](const KeyCombo& combo) {
        if (ToggleKeyRule::allows(combo)) {
            state.setToggleShortcut(combo);
            accept();
            return;
        }
        // Grabbed alone, the key would never reach any program again.
        refusal_->setText(
            QStringLiteral("%1 alone would be taken from every program. Hold Ctrl, Alt or Super "
                           "with it, or choose a function key.")
                .arg(
                    QString::fromStdString(KeyNames::combination(combo.keyCode, combo.modifiers))));
        refusal_->show();
        recorder_->setCombo(state.toggleShortcut());
        recorder_->start();
    });

    auto* buttons = new QHBoxLayout;
    auto* none = new QPushButton(QStringLiteral("No Key"), this);
    none->setAutoDefault(false);
    none->setToolTip(
        QStringLiteral("Turn the trail on and off only from the panel, or with "
                       "vantaro --toggle-trail bound in your desktop's settings"));
    connect(none, &QPushButton::clicked, this, [this, &state] {
        state.setToggleShortcut(std::nullopt);
        accept();
    });
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setAutoDefault(false);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(none);
    buttons->addStretch(1);
    buttons->addWidget(cancel);
    column->addLayout(buttons);
}

void ToggleKeyDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Nothing is recorded until the key is clicked: the Return or Space that opened the dialog,
    // or one meant for a button, must not become the toggle key.
    refusal_->hide();
}

}  // namespace vantaro
