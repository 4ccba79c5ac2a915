// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vantaro {

// An absolute hierarchical address, "scheme://authority/path?query", checked character by
// character: anything that is not a valid address character (spaces, controls, non-ASCII,
// broken percent escapes) or a malformed host or port makes it unparseable.
struct WebAddress {
    std::string scheme;  // lower case
    std::string authority;
    std::string host;
    std::string path;  // as written: empty or starting with '/'
    std::optional<std::string> query;

    // Any fragment is dropped: it never travels to a server.
    static std::optional<WebAddress> parse(std::string_view text);

    // The update service's base address as configured: empty is none; a text without "://"
    // gets "https://" in front; only http and https with a host are accepted.
    static std::optional<WebAddress> serviceBase(std::string_view text);

    // The path with one more component: "a" + "api/update" gives "a/api/update".
    WebAddress appendingPath(std::string_view component) const;
    // The same address with a query of exactly one item, the value percent-encoded.
    WebAddress withQueryItem(std::string_view name, std::string_view value) const;
    std::string toString() const;
};

// Every byte except the unreserved characters (letters, digits, "-._~") becomes %XX, so a value
// can never add query items or change the path.
std::string percentEncodeQueryValue(std::string_view value);

}  // namespace vantaro
