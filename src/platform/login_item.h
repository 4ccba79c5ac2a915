#pragma once

#include <QString>
#include <optional>

namespace vantaro {

// The system's record that starts this program when the user logs in.
class LoginItem {
public:
    enum class Status { notRegistered = 0, enabled = 1, requiresApproval = 2, notFound = 3 };

    virtual ~LoginItem() = default;
    virtual Status status() = 0;
    // Each returns the system's description of the failure, or nothing on success.
    virtual std::optional<QString> registerItem() = 0;
    virtual std::optional<QString> unregisterItem() = 0;
};

// An XDG autostart entry, $XDG_CONFIG_HOME/autostart/vantaro.desktop, whose Exec line is
// the running program's absolute path followed by --startup. Present and usable: enabled;
// present but hidden or pointing at a program that is gone: not found. Approval is never
// required.
class XdgAutostartLoginItem final : public LoginItem {
public:
    static QString defaultEntryPath();
    // The Exec value that starts `program` with --startup, quoted for a desktop entry.
    static QString execLine(const QString& program);

    explicit XdgAutostartLoginItem(QString program, QString entryPath = defaultEntryPath());

    Status status() override;
    std::optional<QString> registerItem() override;
    std::optional<QString> unregisterItem() override;

private:
    QString program_;
    QString entryPath_;
};

// In-memory stand-in for tests: a settable status and failures, and counted calls.
class FakeLoginItem final : public LoginItem {
public:
    Status status() override { return currentStatus; }
    std::optional<QString> registerItem() override {
        ++registerCalls;
        if (!failure)
            currentStatus = Status::enabled;
        return failure;
    }
    std::optional<QString> unregisterItem() override {
        ++unregisterCalls;
        if (!failure)
            currentStatus = Status::notRegistered;
        return failure;
    }

    Status currentStatus = Status::notRegistered;
    std::optional<QString> failure;  // what every register or unregister call fails with
    int registerCalls = 0;
    int unregisterCalls = 0;
};

}  // namespace vantaro
