#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace vantaro {

// The fixed system commands behind the mute, lock-screen and display-sleep actions. Each
// returns at once: the command is not waited for and its outcome is not examined.
class SystemCommands {
public:
    virtual ~SystemCommands() = default;
    virtual void toggleMute() = 0;
    virtual void lockScreen() = 0;
    virtual void sleepDisplay() = 0;
};

// Starts the first program of a fixed list that is on PATH, with a fixed argument list,
// detached; when none is installed nothing happens.
class DetachedSystemCommands final : public SystemCommands {
public:
    void toggleMute() override;
    void lockScreen() override;
    void sleepDisplay() override;

private:
    struct Command {
        const char* program;
        QStringList arguments;
    };
    static void runFirstAvailable(const std::vector<Command>& candidates);
};

// In-memory stand-in for tests: records the calls by name.
class FakeSystemCommands final : public SystemCommands {
public:
    void toggleMute() override { calls.append(QStringLiteral("toggleMute")); }
    void lockScreen() override { calls.append(QStringLiteral("lockScreen")); }
    void sleepDisplay() override { calls.append(QStringLiteral("sleepDisplay")); }
    QStringList calls;
};

}  // namespace vantaro
