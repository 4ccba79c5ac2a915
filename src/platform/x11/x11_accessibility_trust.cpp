// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "platform/x11/x11_accessibility_trust.h"

#include <xcb/xtest.h>

#include "platform/x11/xcb_connection.h"

namespace vantaro {

// Answers whether the X server can take synthesised key presses by looking for the XTest extension
// over a connection this object owns; without a working connection the answer is no.
X11AccessibilityTrust::X11AccessibilityTrust(const QString& displayName)
    : x_(std::make_unique<XcbConnection>(displayName)) {}

X11AccessibilityTrust::~X11AccessibilityTrust() = default;

bool X11AccessibilityTrust::isTrusted() {
    if (!x_->isUp())
        return false;
    // xcb keeps this reply in the connection's own cache, so it must not be freed.
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(x_->get(), &xcb_test_id);
    return extension && extension->present;
}

QString X11AccessibilityTrust::untrustedNote() const {
    return QStringLiteral(
        "Pressing keys needs the XTest extension, which this X server does not offer.");
}

}  // namespace vantaro
