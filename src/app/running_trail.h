// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

namespace vantaro {

// The live trail, however the desktop has it drawn. Made once the settings exist, started once
// the program is ready.
class RunningTrail {
public:
    virtual ~RunningTrail() = default;
    virtual void start() = 0;
};

}  // namespace vantaro
