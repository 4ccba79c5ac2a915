// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

#include "platform/pointer_query.h"

namespace vantaro {

// In-memory stand-in for tests: answers whatever the test put in `snapshot`.
class FakePointerQuery final : public PointerQuery {
public:
    PointerSnapshot query() override { return snapshot; }
    PointerSnapshot snapshot;
};

}  // namespace vantaro
