// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace vantaro {

// What a later launch asks the Vantaro already running in its session, on the session bus (a
// method call with the caller's session key as its one argument) or on the private socket
// (one line, "<Method> <session key>\n"). Both read requests here, so the two can never
// accept different things.
struct InstanceRequest {
    enum class Kind { activate, toggleTrail };

    Kind kind = Kind::activate;
    // Which desktop session the caller runs in (see sessionKey): a program answers only
    // requests from its own session, even on a bus shared by several sessions of one user.
    std::string session;

    // Each part of a session key is cut to this many bytes, then percent-encoded.
    static constexpr std::size_t maximumPartLength = 64;
    static constexpr std::size_t maximumSessionLength = 3 * (3 * maximumPartLength) + 2;
    // The longest line the socket protocol has: the longest method, a space, a session key
    // and the newline.
    static constexpr std::size_t maximumLineLength = 11 + 1 + maximumSessionLength + 1;

    // "Activate" or "ToggleTrail": the method on the bus and the first word on the socket.
    static std::string_view methodName(Kind kind);
    // A call of `method` with `session` as its argument; none for an unknown method or a
    // malformed session key.
    static std::optional<InstanceRequest> fromCall(std::string_view method,
                                                   std::string_view session);
    // One whole line of the socket protocol, newline included; none for anything else.
    static std::optional<InstanceRequest> fromLine(std::string_view line);
    std::string line() const;

    // 1 to maximumSessionLength characters from [A-Za-z0-9%._:/-].
    static bool isSessionKey(std::string_view text);
    // The key of a desktop session from its login session id and its display names (any of
    // them may be empty), each cut to maximumPartLength bytes and percent-encoded where needed.
    static std::string sessionKey(std::string_view sessionId, std::string_view waylandDisplay,
                                  std::string_view display);
};

// What came back from the running program.
enum class InstanceReply {
    confirmed,     // done
    otherSession,  // a program of another session of the same user holds the channel
    notRunning,    // nobody holds the channel
    noAnswer,      // somebody holds it but did not confirm in time
};

// The socket protocol's answers: "ok\n" for confirmed, "other-session\n" for otherSession.
std::string_view instanceReplyLine(InstanceReply reply);
// The reply a line stands for; noAnswer for anything but the two answers.
InstanceReply instanceReplyFromLine(std::string_view line);

}  // namespace vantaro
