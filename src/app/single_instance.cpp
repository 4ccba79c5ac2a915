// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "app/single_instance.h"

#include <QStringList>

#include "platform/instance_channel.h"

namespace vantaro {
namespace {

// A holder that ends between our claim and our request leaves the channel free: claim again.
constexpr int kAttemptsPerChannel = 3;

}  // namespace

SingleInstance::SingleInstance(std::vector<InstanceChannel*> channels, QObject* parent)
    : QObject(parent), channels_(std::move(channels)) {}

InstanceReply SingleInstance::activate(InstanceChannel& channel) {
    const InstanceReply reply = channel.send(InstanceRequest::Kind::activate);
    if (reply == InstanceReply::noAnswer) {
        problem_ = QStringLiteral("another Vantaro holds this session but does not answer (%1)")
                       .arg(channel.problem());
    }
    return reply;
}

SingleInstance::Claim SingleInstance::claim() {
    // The program of this session may answer on a later channel: it started while an earlier
    // one was held by another session, which may have ended since.
    for (InstanceChannel* channel : channels_) {
        const InstanceReply reply = activate(*channel);
        if (reply == InstanceReply::confirmed)
            return Claim::handedOver;
        if (reply == InstanceReply::noAnswer)
            return Claim::failed;
    }
    QStringList problems;
    for (InstanceChannel* channel : channels_) {
        for (int attempt = 0; attempt < kAttemptsPerChannel; ++attempt) {
            const InstanceChannel::Claim claimed = channel->claim();
            if (claimed == InstanceChannel::Claim::ours) {
                connect(channel, &InstanceChannel::requested, this,
                        [this](InstanceRequest::Kind kind) {
                            if (kind == InstanceRequest::Kind::activate)
                                emit activationRequested();
                            else
                                emit toggleRequested();
                        });
                return Claim::first;
            }
            if (claimed == InstanceChannel::Claim::unavailable) {
                problems << channel->problem();
                break;
            }
            // Taken: by this session's program (hand over), by another session's (try the
            // next channel), or by one that has ended meanwhile (claim again).
            const InstanceReply reply = activate(*channel);
            if (reply == InstanceReply::confirmed)
                return Claim::handedOver;
            if (reply == InstanceReply::noAnswer)
                return Claim::failed;
            if (reply == InstanceReply::otherSession)
                break;
        }
    }
    problem_ = QStringLiteral("cannot claim this session: ") +
               (problems.isEmpty() ? QStringLiteral("every channel is held by another session")
                                   : problems.join(QStringLiteral("; ")));
    return Claim::failed;
}

InstanceReply SingleInstance::requestToggle() {
    for (InstanceChannel* channel : channels_) {
        const InstanceReply reply = channel->send(InstanceRequest::Kind::toggleTrail);
        if (reply == InstanceReply::confirmed)
            return reply;
        if (reply == InstanceReply::noAnswer) {
            problem_ = channel->problem();
            return reply;
        }
    }
    return InstanceReply::notRunning;
}

}  // namespace vantaro
