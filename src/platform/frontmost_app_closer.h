// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace vantaro {

// The application that owns the active window.
struct FrontmostApp {
    std::uint32_t window = 0;         // the active window
    std::optional<std::int64_t> pid;  // its process, when the window says
    bool isDesktop = false;           // the desktop window (file manager's desktop, wallpaper)
    // The machine that process runs on (WM_CLIENT_MACHINE): process ids repeat across
    // machines (ssh -X) and containers, so a pid means nothing without it.
    std::optional<std::string> clientMachine;
    bool operator==(const FrontmostApp&) const = default;
};

// Finds the frontmost application and asks it politely to close, as the window manager's
// close button would: the application may still ask to save, and it is never signalled.
class FrontmostAppCloser {
public:
    virtual ~FrontmostAppCloser() = default;
    virtual std::optional<FrontmostApp> frontmost() = 0;
    // Closes every normal top-level window of the application's process (the same pid on the
    // same client machine), or the active window alone when the process or its machine is
    // unknown. Desktop windows are never closed.
    virtual void close(const FrontmostApp& app) = 0;
};

}  // namespace vantaro
