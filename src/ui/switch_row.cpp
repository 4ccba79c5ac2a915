// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "ui/switch_row.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "ui/panel_style.h"
#include "ui/toggle_switch.h"

namespace vantaro {

// Puts a title, an optional caption and a switch in one row and connects the switch to a Boolean
// setting through two callbacks. A click passes the new state to the write callback, while refresh
// goes the other way and sets the switch from the read callback.
SwitchRow::SwitchRow(const QString& title, const std::optional<QString>& caption,
                     std::function<bool()> read, std::function<void(bool)> write, QWidget* parent)
    : QWidget(parent), read_(std::move(read)) {
    setMinimumHeight(30);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(1);
    title_ = new QLabel(title, this);
    title_->setFont(PanelStyle::subheadline());
    texts->addWidget(title_);
    // Without a caption, caption_ stays null, so users of captionLabel must check it.
    if (caption) {
        caption_ = new QLabel(*caption, this);
        caption_->setFont(PanelStyle::caption());
        caption_->setWordWrap(true);
        caption_->setForegroundRole(PanelStyle::secondaryRole);
        texts->addWidget(caption_);
    }
    row->addLayout(texts, 1);

    toggle_ = new ToggleSwitch(title, ToggleSwitch::Size::small, this);
    row->addWidget(toggle_, 0, Qt::AlignVCenter);
    // The lambda owns the write callback; the row itself keeps just the read callback, which
    // refresh needs again later.
    connect(toggle_, &ToggleSwitch::clicked, this,
            [write = std::move(write)](bool on) { write(on); });
    refresh();
}

void SwitchRow::refresh() {
    toggle_->setCheckedSilently(read_());
}

QString SwitchRow::title() const {
    return title_->text();
}

}  // namespace vantaro
