// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <cstdint>
#include <memory>

namespace vantaro {

// The modifier keys held right now, kept current from the server's keyboard-state events, so
// that reading them costs no round trip and an idle program can wait for `changed` instead of
// polling.
class ModifierMonitor : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // ModifierMask bits; Caps Lock and Num Lock never appear.
    virtual std::uint64_t modifierFlags() const = 0;

signals:
    // After the held modifiers changed, on the thread that owns this object.
    void changed();
};

class PointerQuery;
class XcbEventConnection;

// XKB state notifications on a connection of our own.
class X11ModifierMonitor final : public ModifierMonitor {
    Q_OBJECT

public:
    // An empty display name means $DISPLAY.
    explicit X11ModifierMonitor(const QString& displayName = {}, QObject* parent = nullptr);
    ~X11ModifierMonitor() override;

    std::uint64_t modifierFlags() const override { return flags_; }
    // False when the server has no XKB extension: then nothing is ever reported.
    bool isFollowing() const { return following_; }

private:
    void update(std::uint16_t xMods);

    std::unique_ptr<XcbEventConnection> connection_;
    std::uint64_t flags_ = 0;
    bool following_ = false;
};

// The modifier mask of the pointer query, asked on a short timer: the way to learn the
// modifiers from a server without XKB.
class PolledModifierMonitor final : public ModifierMonitor {
    Q_OBJECT

public:
    static constexpr int pollMilliseconds = 16;

    explicit PolledModifierMonitor(PointerQuery& pointer, QObject* parent = nullptr);

    std::uint64_t modifierFlags() const override { return flags_; }
    void poll();

private:
    PointerQuery& pointer_;
    QTimer timer_;
    std::uint64_t flags_ = 0;
};

// XKB's notifications where the server has XKB, else the polled pointer query.
std::unique_ptr<ModifierMonitor> makeModifierMonitor(PointerQuery& pointer);

// No keyboard (the panel drawn without a display): no modifier is ever held.
class NullModifierMonitor final : public ModifierMonitor {
    Q_OBJECT

public:
    using ModifierMonitor::ModifierMonitor;
    std::uint64_t modifierFlags() const override { return 0; }
};

}  // namespace vantaro
