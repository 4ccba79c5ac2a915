// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

#include <QString>
#include <cstdint>
#include <memory>

namespace vantaro::e2e {

// The test server's own keyboard, pressed as a user's hands would press it: XTest aims each
// key event at that device, so XInput reports the key down on a keyboard, not on the XTest
// device where injected keys land.
class PhysicalKeyboard {
public:
    explicit PhysicalKeyboard(const QString& display);
    ~PhysicalKeyboard();
    PhysicalKeyboard(const PhysicalKeyboard&) = delete;
    PhysicalKeyboard& operator=(const PhysicalKeyboard&) = delete;

    // False when the server has no keyboard other than the XTest one.
    bool isUp() const { return device_ != 0; }

    // Each returns once the server has handled the event.
    void press(std::uint32_t keysym);
    void release(std::uint32_t keysym);
    // Whether the key is down as applications see it (the core keyboard).
    bool isDown(std::uint32_t keysym);

private:
    void send(std::uint8_t xinputEvent, std::uint32_t keysym);
    std::uint8_t keycode(std::uint32_t keysym);

    struct Xcb;
    std::unique_ptr<Xcb> x_;
    std::uint8_t device_ = 0;
};

}  // namespace vantaro::e2e
