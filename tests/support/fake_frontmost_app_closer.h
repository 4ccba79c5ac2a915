// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

#include "platform/frontmost_app_closer.h"

namespace vantaro {

// In-memory stand-in for tests: answers `app` and records what it was asked to close.
class FakeFrontmostAppCloser final : public FrontmostAppCloser {
public:
    std::optional<FrontmostApp> frontmost() override { return app; }
    void close(const FrontmostApp& closing) override { closed.push_back(closing); }

    std::optional<FrontmostApp> app;
    std::vector<FrontmostApp> closed;
};

}  // namespace vantaro
