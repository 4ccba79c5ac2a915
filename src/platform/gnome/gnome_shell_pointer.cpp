// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "platform/gnome/gnome_shell_pointer.h"

#include <vector>

#include "platform/desktop_frame.h"
#include "platform/gnome/gnome_shell_extension_link.h"
#include "platform/gnome/mutter_display_config.h"
#include "platform/screen_list.h"

namespace vantaro {

GnomeShellPointer::GnomeShellPointer(GnomeShellExtensionLink& link, QObject* parent)
    : PointerMotionWatcher(parent) {
    connect(&link, &GnomeShellExtensionLink::pointerMoved, this, &GnomeShellPointer::take);
}

void GnomeShellPointer::take(QPointF stage) {
    const std::vector<DesktopFrame::ScreenScale> scales = QtScreenList::scales();
    if (scales.empty())
        return;
    // The stage is in points in Mutter's logical layout, in pixels in its physical one.
    const QPointF logical = MutterDisplayConfig::current().logicalLayout
                                ? stage
                                : DesktopFrame::logicalFromDevice(stage, scales);
    last_.location = DesktopFrame::fromLogical(logical, scales.front().logical);
    emit moved();
}

}  // namespace vantaro
