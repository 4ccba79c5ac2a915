// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

#include <QString>
#include <cstdint>
#include <functional>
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

// Where the session does not tell programs which window is active: there is no frontmost
// application, and looking for one reports that.
class NullFrontmostAppCloser final : public FrontmostAppCloser {
public:
    explicit NullFrontmostAppCloser(std::function<void(const QString&)> report)
        : report_(std::move(report)) {}
    std::optional<FrontmostApp> frontmost() override {
        report_(
            QStringLiteral("The current application was not closed: this session does not "
                           "tell programs which window is active."));
        return std::nullopt;
    }
    void close(const FrontmostApp&) override {}

private:
    std::function<void(const QString&)> report_;
};

}  // namespace vantaro
