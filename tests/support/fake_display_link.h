// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

#include <vector>

#include "platform/display_link.h"

namespace vantaro {

// In-memory stand-in for tests: `refresh(period)` plays one refresh on the caller's thread
// while the link runs.
class FakeDisplayLink final : public DisplayLink {
public:
    explicit FakeDisplayLink(Callback callback) : callback_(std::move(callback)) {}
    bool start() override {
        running = true;
        return true;
    }
    void stop() override { running = false; }
    void refresh(double period) {
        if (running)
            callback_(period);
    }
    bool running = false;

private:
    Callback callback_;
};

class FakeDisplayLinkFactory final : public DisplayLinkFactory {
public:
    std::unique_ptr<DisplayLink> create(unsigned long, double,
                                        DisplayLink::Callback callback) override {
        auto link = std::make_unique<FakeDisplayLink>(std::move(callback));
        links.push_back(link.get());
        return link;
    }
    // Every link made so far (owned by their views; a test must not use one after its view is
    // gone).
    std::vector<FakeDisplayLink*> links;
};

}  // namespace vantaro
