// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

#include <QVariantMap>

namespace vantaro {

// The application of KWin's active window, for the program's "Quit current app" (see
// ProgramLink's ActiveWindow and CloseActiveApp).
namespace ActiveApp {

// "pid" (0 when unknown) and "desktop" (the desktop or a panel); empty when no window is
// active or the screen is locked.
QVariantMap describe();
// Asks the active window's application to close when the window still belongs to `pid` (0:
// any); true when something was asked to.
bool close(qint64 pid);

}  // namespace ActiveApp

}  // namespace vantaro
