// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

#include <QString>
#include <atomic>
#include <cstdint>
#include <functional>
#include <thread>

namespace vantaro::e2e {

// Stands between one X client and a test server and passes everything on both ways, but holds
// one request of the client's until a callback has run: a test can so put an event of its own
// at an exact point of another client's stream of requests, whatever the timing.
class XRequestGate {
public:
    struct Request {
        const char* extension;  // the extension's name, e.g. "XTEST"
        std::uint8_t minorOpcode;
        int occurrence = 1;  // the first such request, the second...
    };
    // `display` is the server's (":N"). The callback runs on the gate's own thread.
    XRequestGate(const QString& display, Request request, std::function<void()> beforeRequest);
    ~XRequestGate();
    XRequestGate(const XRequestGate&) = delete;
    XRequestGate& operator=(const XRequestGate&) = delete;

    bool isUp() const { return listener_ >= 0; }
    // What the client connects to instead of the server.
    QString display() const { return display_; }
    // Whether the held request came and the callback ran.
    bool hasRun() const { return ran_; }

private:
    void serve(int serverSocketNumber);

    int listener_ = -1;
    int wake_[2] = {-1, -1};
    QString display_;
    std::uint8_t majorOpcode_ = 0;
    Request request_;
    std::function<void()> beforeRequest_;
    std::atomic<bool> ran_{false};
    std::thread thread_;
};

}  // namespace vantaro::e2e
