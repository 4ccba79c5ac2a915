// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
// What another process sends the running program, on the private socket (a line) or on the
// bus (a method name and a text): whatever is read must be a request that writes back to the
// same line, with a well-formed session key, and both ways of reading must agree.
#include <cstdint>
#include <string>
#include <string_view>

#include "app/instance_request.h"

using vantaro::InstanceRequest;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (const auto request = InstanceRequest::fromLine(text)) {
        if (request->line() != text || !InstanceRequest::isSessionKey(request->session))
            __builtin_trap();
    }
    // The same bytes as a call: the method up to the first NUL, the argument after it.
    const std::size_t split = text.find('\0');
    const std::string_view method = text.substr(0, split);
    const std::string_view argument =
        split == std::string_view::npos ? std::string_view() : text.substr(split + 1);
    if (const auto call = InstanceRequest::fromCall(method, argument)) {
        const auto line = InstanceRequest::fromLine(call->line());
        if (!line || line->kind != call->kind || line->session != argument)
            __builtin_trap();
    }
    // Any environment gives a key the requests accept.
    const std::size_t third = size / 3;
    const std::string key = InstanceRequest::sessionKey(
        text.substr(0, third), text.substr(third, third), text.substr(2 * third));
    if (!InstanceRequest::isSessionKey(key))
        __builtin_trap();
    vantaro::instanceReplyFromLine(text);
    return 0;
}
