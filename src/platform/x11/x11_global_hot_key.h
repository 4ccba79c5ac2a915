// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

#include <QObject>
#include <QString>
#include <cstdint>
#include <memory>

#include "platform/global_hot_key.h"

namespace vantaro {

class XcbEventConnection;

// Grabs the key on the root window of its own X connection; events arrive through a socket
// notifier on the thread that created it.
class X11GlobalHotKey final : public GlobalHotKey {
    Q_OBJECT

public:
    // An empty display name means $DISPLAY.
    explicit X11GlobalHotKey(const QString& displayName = {}, QObject* parent = nullptr);
    ~X11GlobalHotKey() override;

    bool grab(HotKey key) override;
    void ungrab() override;

private:
    void handleKey(bool press, std::uint8_t keycode, std::uint16_t state);
    // Moves a grab held to the keys that carry its combination in the new keyboard map.
    void followKeyboardMap();

    struct Grab;
    std::unique_ptr<XcbEventConnection> connection_;
    std::unique_ptr<Grab> grab_;
};

}  // namespace vantaro
