// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

#include <QObject>
#include <QPointF>
#include <QString>
#include <cstdint>
#include <memory>
#include <optional>

#include "platform/kwin/evdev_keymap.h"

namespace vantaro {

// KWin's fake input (the org_kde_kwin_fake_input Wayland protocol): pointer motion, buttons and
// keys that KWin takes as coming from an input device of their own, sent on a Wayland
// connection of this object's own. KWin offers the protocol only to programs it grants it to:
// one named, by its absolute path, in the Exec key of a desktop entry that lists
// org_kde_kwin_fake_input in X-KDE-Wayland-Interfaces (or to any client when KWin runs with
// KWIN_WAYLAND_NO_PERMISSION_CHECKS=1). The connection opens on first use and again after it
// broke; what arrives on it is read as it comes. Keys are Linux input (evdev) codes.
class KWinFakeInput : public QObject {
    Q_OBJECT

public:
    // `application` and `reason` are what the device tells KWin when it introduces itself.
    KWinFakeInput(QString application, QString reason, QObject* parent = nullptr);
    ~KWinFakeInput() override;

    // Whether KWin offers fake input on its display ($WAYLAND_DISPLAY); connects when not
    // connected.
    bool isOffered();
    // Each does nothing unless fake input is offered.
    void movePointer(QPointF position);  // global logical pixels
    void button(std::uint32_t code, bool pressed);
    void key(std::uint32_t code, bool pressed);
    // Returns once KWin has handled everything sent before; false when the connection broke.
    bool sync();
    // The keyboard map of KWin's seat, which the keys pressed here go through; none while the
    // seat has no keyboard.
    const std::optional<EvdevKeymap>& keymap();

private:
    struct Connection;

    bool connect();
    void disconnect();
    void readEvents();

    QString application_;
    QString reason_;
    std::unique_ptr<Connection> connection_;
};

}  // namespace vantaro
