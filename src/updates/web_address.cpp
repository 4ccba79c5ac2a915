// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "updates/web_address.h"

namespace vantaro {
namespace {

// Splits an address into its parts, checks each against the characters allowed there, and builds
// new addresses from the result. `parse` cuts from the right, fragment, then query, then path, and
// leaves the authority to `hostOf`; a failure in any piece gives none. `serviceBase` adds the
// stricter rules for a configured address on top of `parse`. The building methods return changed
// copies and do not run the checks again. Validation and percent-encoding share one set of
// unreserved characters.
bool isAlpha(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}
bool isHex(char c) {
    return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
bool isUnreserved(char c) {
    return isAlpha(c) || isDigit(c) || c == '-' || c == '.' || c == '_' || c == '~';
}
bool isSubDelim(char c) {
    return std::string_view("!$&'()*+,;=").find(c) != std::string_view::npos;
}

// Characters of one part of an address: unreserved, sub-delimiters, the extra ones the part
// allows, and complete percent escapes.
bool isValidPart(std::string_view text, std::string_view extra) {
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '%') {
            // Both hex digits must exist: "%41" passes with i + 2 = 2 below the size 3, while "%4"
            // fails.
            if (i + 2 >= text.size())
                return false;
            if (!isHex(text[i + 1]) || !isHex(text[i + 2]))
                return false;
            i += 2;
            continue;
        }
        if (!isUnreserved(c) && !isSubDelim(c) && extra.find(c) == std::string_view::npos) {
            return false;
        }
    }
    return true;
}

bool isValidScheme(std::string_view scheme) {
    if (scheme.empty() || !isAlpha(scheme.front()))
        return false;
    for (char c : scheme) {
        if (!isAlpha(c) && !isDigit(c) && c != '+' && c != '-' && c != '.')
            return false;
    }
    return true;
}

// An empty port is accepted, as in "host:". The limit of five digits comes first and keeps the sum
// at 99999 or less, so it cannot overflow before the range test.
bool isValidPort(std::string_view port) {
    if (port.size() > 5)
        return false;
    unsigned value = 0;
    for (char c : port) {
        if (!isDigit(c))
            return false;
        value = value * 10 + unsigned(c - '0');
    }
    return value <= 65535;
}

std::string lowered(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    }
    return out;
}

// Splits "userinfo@host:port" and checks each piece; returns the host, or none.
std::optional<std::string> hostOf(std::string_view authority) {
    // The last '@' ends the user info. An earlier one stays inside it and is refused there, so
    // "a@b@host" gives none.
    const size_t at = authority.rfind('@');
    if (at != std::string_view::npos) {
        if (!isValidPart(authority.substr(0, at), ":"))
            return std::nullopt;
        authority.remove_prefix(at + 1);
    }
    std::string_view host;
    std::string_view rest;
    // A bracketed host contains colons of its own, so the port is looked for after the ']':
    // "[::1]:8080" gives the host "[::1]", brackets included, and the rest ":8080".
    if (!authority.empty() && authority.front() == '[') {
        const size_t close = authority.find(']');
        if (close == std::string_view::npos)
            return std::nullopt;
        host = authority.substr(0, close + 1);
        for (char c : host.substr(1, host.size() - 2)) {
            if (!isHex(c) && c != ':' && c != '.')
                return std::nullopt;
        }
        if (host.size() < 3)
            return std::nullopt;
        rest = authority.substr(close + 1);
    } else {
        // An empty host gets through here; `serviceBase` is what refuses it. With a second colon,
        // as in "a:1:2", the port text is "1:2" and fails.
        const size_t colon = authority.find(':');
        host = authority.substr(0, colon);
        rest = colon == std::string_view::npos ? std::string_view() : authority.substr(colon);
        if (!isValidPart(host, ""))
            return std::nullopt;
    }
    if (!rest.empty() && (rest.front() != ':' || !isValidPort(rest.substr(1)))) {
        return std::nullopt;
    }
    return std::string(host);
}

}  // namespace

std::optional<WebAddress> WebAddress::parse(std::string_view text) {
    const size_t separator = text.find("://");
    if (separator == std::string_view::npos)
        return std::nullopt;
    const std::string_view scheme = text.substr(0, separator);
    if (!isValidScheme(scheme))
        return std::nullopt;
    std::string_view rest = text.substr(separator + 3);

    if (const size_t hash = rest.find('#'); hash != std::string_view::npos) {
        if (!isValidPart(rest.substr(hash + 1), ":@/?"))
            return std::nullopt;
        rest = rest.substr(0, hash);
    }
    std::optional<std::string> query;
    if (const size_t question = rest.find('?'); question != std::string_view::npos) {
        const std::string_view q = rest.substr(question + 1);
        if (!isValidPart(q, ":@/?"))
            return std::nullopt;
        query = std::string(q);
        rest = rest.substr(0, question);
    }
    const size_t slash = rest.find('/');
    const std::string_view authority = rest.substr(0, slash);
    const std::string_view path =
        slash == std::string_view::npos ? std::string_view() : rest.substr(slash);
    if (!isValidPart(path, ":@/"))
        return std::nullopt;
    const std::optional<std::string> host = hostOf(authority);
    if (!host)
        return std::nullopt;

    return WebAddress{lowered(scheme), std::string(authority), *host, std::string(path),
                      std::move(query)};
}

std::optional<WebAddress> WebAddress::serviceBase(std::string_view text) {
    if (text.empty())
        return std::nullopt;
    std::string full(text);
    if (full.find("://") == std::string::npos)
        full = "https://" + full;
    std::optional<WebAddress> address = parse(full);
    if (!address || (address->scheme != "https" && address->scheme != "http"))
        return std::nullopt;
    if (address->host.empty())
        return std::nullopt;
    return address;
}

// A slash is added only where the path lacks one at its end: both "/a" and "/a/" with "api" give
// "/a/api". `component` goes in as it is, neither encoded nor checked, and an existing query is
// kept.
WebAddress WebAddress::appendingPath(std::string_view component) const {
    WebAddress out = *this;
    if (out.path.empty() || out.path.back() != '/')
        out.path += '/';
    out.path += component;
    return out;
}

// Replaces any query already there. The name is encoded as well as the value.
WebAddress WebAddress::withQueryItem(std::string_view name, std::string_view value) const {
    WebAddress out = *this;
    out.query = percentEncodeQueryValue(name) + "=" + percentEncodeQueryValue(value);
    return out;
}

std::string WebAddress::toString() const {
    std::string out = scheme + "://" + authority + path;
    if (query)
        out += "?" + *query;
    return out;
}

std::string percentEncodeQueryValue(std::string_view value) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (char c : value) {
        if (isUnreserved(c)) {
            out += c;
        } else {
            // The byte has to be unsigned: a negative `char` would give an index outside `kHex`. A
            // space, 0x20, becomes "%20", and a two-byte UTF-8 character becomes two escapes.
            const auto byte = static_cast<unsigned char>(c);
            out += '%';
            out += kHex[byte >> 4];
            out += kHex[byte & 0x0F];
        }
    }
    return out;
}

}  // namespace vantaro
