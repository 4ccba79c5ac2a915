// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

namespace vantaro {

// Whether this program may synthesise input, and the way to ask the user for it.
class AccessibilityTrust {
public:
    virtual ~AccessibilityTrust() = default;
    virtual bool isTrusted() = 0;
    // Leads the user to where the permission is granted, where the system has such a place.
    virtual void requestTrust() = 0;
};

}  // namespace vantaro
