// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QString>
#include <memory>

class QLocalSocket;

namespace vantaro {

// One Vantaro per user session. The first process holds a lock file and listens on a local
// socket, both in the user's private runtime folder; a later process finds the lock taken,
// asks the first one over the socket to open its panel, and ends. `vantaro --toggle-trail`
// asks the running one to toggle its trail the same way.
class SingleInstance : public QObject {
    Q_OBJECT

public:
    // `folder` must be private to the user ($XDG_RUNTIME_DIR); see privateFolder.
    explicit SingleInstance(const QString& folder, QObject* parent = nullptr);

    // `runtime` when it is a folder of ours that only we can enter; otherwise (unset, owned
    // by someone else, open to others) says so on standard error and gives the folder
    // "runtime" under `cache`, made private (0700).
    static QString privateFolder(const QString& runtime, const QString& cache);

    // True when this process is the first: it then listens for later ones. False when another
    // process runs; it has then been asked to open its panel (when it could be reached).
    bool claim();
    // Asks the process that holds `folder` to toggle its trail. False when none runs (or it
    // cannot be reached); nothing is started then.
    static bool requestToggle(const QString& folder);

signals:
    // A later launch asked this process to show itself.
    void activationRequested();
    // `vantaro --toggle-trail` asked this process to toggle its trail.
    void toggleRequested();

private:
    void readRequest();
    void handle(QLocalSocket& socket);

    QString folder_;
    std::unique_ptr<QLockFile> lock_;
    QLocalServer server_;
};

}  // namespace vantaro
