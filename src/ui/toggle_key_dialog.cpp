// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "ui/toggle_key_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "settings/app_state.h"
#include "ui/key_recorder.h"
#include "ui/panel_style.h"

namespace vantaro {

// Builds a modest dialog that sets the shortcut through the recorder or clears it with No Key;
// both write to the state and then accept, while Cancel rejects without writing. Both writing
// lambdas hold `state` by reference, so it must outlive the dialog.
ToggleKeyDialog::ToggleKeyDialog(AppState& state, QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Trail Toggle Key"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(10);
    auto* prompt = new QLabel(
        QStringLiteral("Press the keys that turn the trail on and off from anywhere. Esc keeps "
                       "the current one."),
        this);
    prompt->setWordWrap(true);
    prompt->setFont(PanelStyle::subheadline());
    column->addWidget(prompt);

    recorder_ = new KeyRecorder(this);
    recorder_->setCombo(state.toggleShortcut());
    column->addWidget(recorder_, 0, Qt::AlignLeft);
    connect(recorder_, &KeyRecorder::recorded, this, [this, &state](const KeyCombo& combo) {
        state.setToggleShortcut(combo);
        accept();
    });

    auto* buttons = new QHBoxLayout;
    auto* none = new QPushButton(QStringLiteral("No Key"), this);
    // Push buttons in a QDialog are auto-default, so without this Enter could press No Key and
    // clear the shortcut.
    none->setAutoDefault(false);
    none->setToolTip(
        QStringLiteral("Turn the trail on and off only from the panel, or with "
                       "vantaro --toggle-trail bound in your desktop's settings"));
    connect(none, &QPushButton::clicked, this, [this, &state] {
        // An empty optional stands for having no shortcut at all.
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
    // Runs on every show, not once in the constructor, so a dialog that is hidden and shown again
    // listens again.
    recorder_->start();
}

}  // namespace vantaro
