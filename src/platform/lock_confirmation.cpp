// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "platform/lock_confirmation.h"

#include <QTimer>

namespace vantaro {

LockConfirmation* LockConfirmation::start(QObject* parent, std::chrono::milliseconds deadline,
                                          std::function<void(bool locked)> then) {
    auto* confirmation = new LockConfirmation(parent, std::move(then));
    QTimer::singleShot(deadline, confirmation, [confirmation] { confirmation->decide(false); });
    return confirmation;
}

LockConfirmation::LockConfirmation(QObject* parent, std::function<void(bool locked)> then)
    : QObject(parent), then_(std::move(then)) {}

void LockConfirmation::decide(bool locked) {
    if (decided_)
        return;
    decided_ = true;
    deleteLater();
    then_(locked);
}

}  // namespace vantaro
