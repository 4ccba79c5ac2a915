// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "actions/gesture_binding.h"

#include <cctype>

#include "common/unicode_text.h"

namespace vantaro {
namespace {

// Reduces a binding to a text key, so that two letters can be compared by what they do and not by
// how it was typed. actionKey picks the parameter that belongs to the kind, normalises it and puts
// a prefix in front, which keeps an application and a link with the same text apart. An
// application URL has its path cut out, its dot segments resolved, its percent codes decoded and
// its end slashes removed, in that order. Links and shortcut names are trimmed and lowercased, and
// links also lose their scheme and end slashes.
bool isSchemeChar(char c, bool first) {
    const auto u = static_cast<unsigned char>(c);
    return std::isalpha(u) || (!first && (std::isdigit(u) || c == '+' || c == '-' || c == '.'));
}

// The path part of a URL text, still percent-encoded: after the scheme and the authority,
// before the query and the fragment.
std::string_view encodedPath(std::string_view url) {
    size_t scheme = 0;
    while (scheme < url.size() && isSchemeChar(url[scheme], scheme == 0)) {
        ++scheme;
    }
    if (scheme > 0 && scheme < url.size() && url[scheme] == ':') {
        url.remove_prefix(scheme + 1);
    }
    if (url.starts_with("//")) {
        url.remove_prefix(std::min(url.find_first_of("/?#", 2), url.size()));
    }
    return url.substr(0, url.find_first_of("?#"));
}

// "." and ".." segments resolved textually, without looking at the file system.
std::string withoutDotSegments(std::string_view in) {
    std::string out;
    auto dropLastSegment = [&out] { out.erase(std::min(out.rfind('/'), out.size())); };
    while (!in.empty()) {
        if (in.starts_with("../")) {
            in.remove_prefix(3);
        } else if (in.starts_with("./") || in.starts_with("/./")) {
            in.remove_prefix(2);
        } else if (in == "/.") {
            in = "/";
        } else if (in.starts_with("/../") || in == "/..") {
            // For "/a/b/../c", out holds "/a/b" by now; cutting three characters leaves "/c" to
            // read, and dropping "/b" makes the result "/a/c". With nothing in out the drop does
            // nothing, so the path can't climb above the root.
            in.remove_prefix(3);
            if (in.empty()) {
                in = "/";
            }
            dropLastSegment();
        } else if (in == "." || in == "..") {
            in = {};
        } else {
            const size_t end = std::min(in.find('/', 1), in.size());
            out.append(in.substr(0, end));
            in.remove_prefix(end);
        }
    }
    return out;
}

int hexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

std::string percentDecoded(std::string_view text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // A "%" without two hex digits after it is copied as it stands, so malformed text doesn't
        // fail: "%4" stays "%4", while "%41" becomes "A".
        if (text[i] == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 &&
            hexValue(text[i + 2]) >= 0) {
            out += static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

// The path of the standardised URL, decoded, without a trailing slash (the root stays "/").
std::string standardizedPath(std::string_view url) {
    // Dot segments are resolved before decoding, so an encoded "%2E%2E" stays a plain name instead
    // of climbing a folder.
    std::string path = percentDecoded(withoutDotSegments(encodedPath(url)));
    while (path.size() > 1 && path.back() == '/') {
        path.pop_back();
    }
    return path;
}

std::optional<std::string> prefixed(std::string_view prefix, const std::string& rest) {
    if (rest.empty()) {
        return std::nullopt;
    }
    return std::string(prefix) + rest;
}

}  // namespace

std::optional<std::string> GestureBinding::actionKey() const {
    switch (kind) {
        case GestureActionKind::none:
            return std::nullopt;
        case GestureActionKind::openApp:
            if (!appURL) {
                return std::nullopt;
            }
            return "app:" + UnicodeText::lowercased(standardizedPath(*appURL));
        case GestureActionKind::runShortcut:
            return prefixed("shortcut:",
                            UnicodeText::lowercased(UnicodeText::trimmed(shortcutName)));
        case GestureActionKind::pressKeys:
            if (!keys) {
                return std::nullopt;
            }
            return "keys:" + std::to_string(keys->keyCode) + ":" + std::to_string(keys->modifiers);
        case GestureActionKind::openLink: {
            std::string text = UnicodeText::lowercased(UnicodeText::trimmed(link));
            if (const size_t scheme = text.find("://"); scheme != std::string::npos) {
                text.erase(0, scheme + 3);
            }
            while (!text.empty() && text.back() == '/') {
                text.pop_back();
            }
            return prefixed("link:", text);
        }
        case GestureActionKind::quitApp:
        case GestureActionKind::screenshot:
        case GestureActionKind::mute:
        case GestureActionKind::lockScreen:
        case GestureActionKind::nextPreset:
        case GestureActionKind::toggleTrail:
            return "action:" + std::string(rawValue(kind));
    }
    return std::nullopt;
}

}  // namespace vantaro
