// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

#include <QObject>
#include <QString>
#include <vector>

#include "app/instance_request.h"

namespace vantaro {

class InstanceChannel;

// One Vantaro per desktop session. The channels are tried in order (the session bus, then a
// private socket): the first process to claim one is the instance, and a later launch asks
// it to open its panel and ends. A channel held by the program of another session of the
// same user (a bus shared by two sessions) is passed over for the next one.
class SingleInstance : public QObject {
    Q_OBJECT

public:
    enum class Claim { first, handedOver, failed };

    explicit SingleInstance(std::vector<InstanceChannel*> channels, QObject* parent = nullptr);

    // first: this process is the instance and now answers later launches. handedOver: the
    // running instance has confirmed it opens its panel. failed: neither; problem() says why.
    Claim claim();
    // Asks the running instance of this session to toggle its trail: confirmed when it did,
    // notRunning when none runs, noAnswer (problem() says more) when one was found but did
    // not confirm.
    InstanceReply requestToggle();

    const QString& problem() const { return problem_; }

signals:
    // A later launch asked this process to show itself.
    void activationRequested();
    // `vantaro --toggle-trail` asked this process to toggle its trail.
    void toggleRequested();

private:
    // Asks whoever holds `channel` to show itself; says why in problem() when it did not answer.
    InstanceReply activate(InstanceChannel& channel);

    std::vector<InstanceChannel*> channels_;
    QString problem_;
};

}  // namespace vantaro
