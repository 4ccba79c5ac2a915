// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

#include <QString>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/frontmost_app_closer.h"

namespace vantaro {

class XcbConnection;

// EWMH: _NET_ACTIVE_WINDOW, _NET_WM_PID, _NET_CLIENT_LIST and _NET_CLOSE_WINDOW requests.
class X11FrontmostAppCloser final : public FrontmostAppCloser {
public:
    // An empty display name means $DISPLAY.
    explicit X11FrontmostAppCloser(const QString& displayName = {});
    ~X11FrontmostAppCloser() override;

    std::optional<FrontmostApp> frontmost() override;
    void close(const FrontmostApp& app) override;

private:
    std::optional<std::int64_t> pidOf(std::uint32_t window);
    std::optional<std::string> machineOf(std::uint32_t window);
    std::vector<std::uint32_t> typesOf(std::uint32_t window);
    void requestClose(std::uint32_t window);

    std::unique_ptr<XcbConnection> x_;
};

}  // namespace vantaro
