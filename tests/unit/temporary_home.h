// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

#include <QByteArray>
#include <QDir>
#include <QString>
#include <QTemporaryDir>
#include <optional>
#include <utility>
#include <vector>

namespace vantaro::testing {

// A private HOME and XDG tree for one test, with empty system folders, so that nothing of
// the machine's own configuration leaks in and nothing is written outside. The previous
// environment comes back when the object goes.
class TemporaryHome {
public:
    TemporaryHome() {
        set("HOME", home());
        set("XDG_CONFIG_HOME", configHome());
        set("XDG_DATA_HOME", dataHome());
        set("XDG_CACHE_HOME", home() + "/.cache");
        set("XDG_DATA_DIRS", root() + "/usr/share");
        set("XDG_CONFIG_DIRS", root() + "/etc/xdg");
        for (const QString& dir : {configHome(), dataHome(), root() + "/usr/share"}) {
            QDir().mkpath(dir);
        }
    }
    ~TemporaryHome() {
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            if (it->second) {
                qputenv(it->first.constData(), *it->second);
            } else {
                qunsetenv(it->first.constData());
            }
        }
    }
    TemporaryHome(const TemporaryHome&) = delete;
    TemporaryHome& operator=(const TemporaryHome&) = delete;

    QString root() const { return dir_.path(); }
    QString home() const { return root() + "/home"; }
    QString configHome() const { return home() + "/.config"; }
    QString dataHome() const { return home() + "/.local/share"; }

    // Sets an environment variable until the object goes.
    void set(const char* name, const QString& value) {
        saved_.emplace_back(name, qEnvironmentVariableIsSet(name)
                                      ? std::optional<QByteArray>(qgetenv(name))
                                      : std::nullopt);
        qputenv(name, value.toLocal8Bit());
    }

private:
    QTemporaryDir dir_;
    std::vector<std::pair<QByteArray, std::optional<QByteArray>>> saved_;
};

}  // namespace vantaro::testing
