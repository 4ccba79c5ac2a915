// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "updates/version_comparison.h"

namespace vantaro {
namespace {

// Orders version texts and checks whether a text has the form of a release number. Both jobs walk
// the text with an index that `digitRun` moves past a whole run of digits. Numbers are compared as
// text and never converted, so their length cannot overflow anything.
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

std::string_view digitRun(std::string_view text, size_t& i) {
    const size_t start = i;
    while (i < text.size() && isDigit(text[i]))
        ++i;
    return text.substr(start, i - start);
}

// Digit runs of any length: leading zeros do not count, then the longer number is larger,
// then the digits decide.
std::strong_ordering compareNumbers(std::string_view a, std::string_view b) {
    // One digit is kept, so "000" becomes "0" and "007" equals "7".
    while (a.size() > 1 && a.front() == '0')
        a.remove_prefix(1);
    while (b.size() > 1 && b.front() == '0')
        b.remove_prefix(1);
    if (a.size() != b.size())
        return a.size() <=> b.size();
    return a.compare(b) <=> 0;
}

}  // namespace

bool isReleaseVersion(std::string_view text) {
    constexpr size_t kMaximumLength = 32;
    constexpr int kMaximumParts = 4;
    if (text.empty() || text.size() > kMaximumLength)
        return false;
    int parts = 0;
    size_t i = 0;
    while (true) {
        // An empty run catches "1..2", a leading dot and a trailing one; a fifth number fails the
        // count.
        if (digitRun(text, i).empty() || ++parts > kMaximumParts)
            return false;
        if (i == text.size())
            return true;
        if (text[i] != '.')
            return false;
        ++i;
    }
}

std::strong_ordering compareVersions(std::string_view a, std::string_view b) {
    size_t i = 0;
    size_t j = 0;
    while (i < a.size() && j < b.size()) {
        if (isDigit(a[i]) && isDigit(b[j])) {
            const auto order = compareNumbers(digitRun(a, i), digitRun(b, j));
            if (order != 0)
                return order;
            continue;
        }
        const auto ca = static_cast<unsigned char>(a[i]);
        const auto cb = static_cast<unsigned char>(b[j]);
        if (ca != cb)
            return ca <=> cb;
        ++i;
        ++j;
    }
    // At least one text is used up here, and the one with characters left is larger: "1.2" sorts
    // before "1.2.0".
    return (a.size() - i) <=> (b.size() - j);
}

}  // namespace vantaro
