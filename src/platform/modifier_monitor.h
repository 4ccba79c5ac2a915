// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

#include <QObject>
#include <QTimer>
#include <cstdint>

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

// No keyboard (the panel drawn without a display): no modifier is ever held.
class NullModifierMonitor final : public ModifierMonitor {
    Q_OBJECT

public:
    using ModifierMonitor::ModifierMonitor;
    std::uint64_t modifierFlags() const override { return 0; }
};

}  // namespace vantaro
