// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "app/instance_request.h"

#include <algorithm>
#include <array>

namespace vantaro {
namespace {

// The kinds fromCall can recognise. A new kind must be added here and given its own name in
// methodName, or requests for it are refused.
constexpr std::array kKinds{InstanceRequest::Kind::activate, InstanceRequest::Kind::toggleTrail};
// The line break is part of the reply and is compared with it, so a reply cut short before it does
// not count.
constexpr std::string_view kConfirmed = "ok\n";
constexpr std::string_view kOtherSession = "other-session\n";

// Describes a finished key, which is why '%' and '/' are allowed. Space and line break are not, as
// they delimit the line form.
bool isKeyCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '%' ||
           c == '.' || c == '_' || c == ':' || c == '/' || c == '-';
}

void appendEncoded(std::string& out, std::string_view part) {
    constexpr char kHex[] = "0123456789ABCDEF";
    // The limit counts bytes before encoding; the encoded part can be up to three times as long.
    for (const char c : part.substr(0, InstanceRequest::maximumPartLength)) {
        // '%' and '/' are the encoding's own and the separator: they are encoded too.
        if (isKeyCharacter(c) && c != '%' && c != '/') {
            out += c;
        } else {
            // Plain char may be signed, and a negative value would give an index outside kHex. A
            // '/' is 0x2F and becomes "%2F".
            const auto byte = static_cast<unsigned char>(c);
            out += '%';
            out += kHex[byte >> 4];
            out += kHex[byte & 0xf];
        }
    }
}

}  // namespace

std::string_view InstanceRequest::methodName(Kind kind) {
    return kind == Kind::activate ? "Activate" : "ToggleTrail";
}

std::optional<InstanceRequest> InstanceRequest::fromCall(std::string_view method,
                                                         std::string_view session) {
    if (!isSessionKey(session))
        return std::nullopt;
    const auto kind = std::find_if(kKinds.begin(), kKinds.end(),
                                   [method](Kind k) { return methodName(k) == method; });
    if (kind == kKinds.end())
        return std::nullopt;
    return InstanceRequest{*kind, std::string(session)};
}

std::optional<InstanceRequest> InstanceRequest::fromLine(std::string_view line) {
    // The limit includes the line break. The check for an empty line must come before back(),
    // which needs a character.
    if (line.size() > maximumLineLength || line.empty() || line.back() != '\n')
        return std::nullopt;
    line.remove_suffix(1);
    // Splits at the first space, so "Activate 3/wayland-0/:0" gives the method and the key. A
    // second space would fall into the key, where isSessionKey refuses it.
    const std::size_t space = line.find(' ');
    if (space == std::string_view::npos)
        return std::nullopt;
    return fromCall(line.substr(0, space), line.substr(space + 1));
}

// The session is written unchecked; fromLine reads the line back only if it is a valid key.
std::string InstanceRequest::line() const {
    std::string text(methodName(kind));
    text += ' ';
    text += session;
    text += '\n';
    return text;
}

bool InstanceRequest::isSessionKey(std::string_view text) {
    return !text.empty() && text.size() <= maximumSessionLength &&
           std::all_of(text.begin(), text.end(), isKeyCharacter);
}

// Empty parts keep their separators, so a value never moves into another's place: "3", "" and ":0"
// give "3//:0". Three empty parts give "//", which is not an empty key.
std::string InstanceRequest::sessionKey(std::string_view sessionId, std::string_view waylandDisplay,
                                        std::string_view display) {
    std::string key;
    appendEncoded(key, sessionId);
    key += '/';
    appendEncoded(key, waylandDisplay);
    key += '/';
    appendEncoded(key, display);
    return key;
}

std::string_view instanceReplyLine(InstanceReply reply) {
    return reply == InstanceReply::confirmed ? kConfirmed : kOtherSession;
}

InstanceReply instanceReplyFromLine(std::string_view line) {
    if (line == kConfirmed)
        return InstanceReply::confirmed;
    if (line == kOtherSession)
        return InstanceReply::otherSession;
    // Anything else, an empty or partial line included, counts as no answer.
    return InstanceReply::noAnswer;
}

}  // namespace vantaro
