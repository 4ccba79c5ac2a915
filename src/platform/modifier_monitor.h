#pragma once

#include <QObject>
#include <QString>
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

class XcbEventConnection;

// XKB state notifications on a connection of our own.
class X11ModifierMonitor final : public ModifierMonitor {
    Q_OBJECT

public:
    // An empty display name means $DISPLAY.
    explicit X11ModifierMonitor(const QString& displayName = {}, QObject* parent = nullptr);
    ~X11ModifierMonitor() override;

    std::uint64_t modifierFlags() const override { return flags_; }

private:
    void update(std::uint16_t xMods);

    std::unique_ptr<XcbEventConnection> connection_;
    std::uint64_t flags_ = 0;
};

// In-memory stand-in for tests.
class FakeModifierMonitor final : public ModifierMonitor {
    Q_OBJECT

public:
    using ModifierMonitor::ModifierMonitor;

    std::uint64_t modifierFlags() const override { return flags_; }
    void setModifierFlags(std::uint64_t flags) {
        flags_ = flags;
        emit changed();
    }

private:
    std::uint64_t flags_ = 0;
};

}  // namespace vantaro
