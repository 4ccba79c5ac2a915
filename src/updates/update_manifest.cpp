// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "updates/update_manifest.h"

#include <cstdint>

#include "common/unicode_text.h"
#include "updates/version_comparison.h"

namespace vantaro {
namespace {

// Deep enough for any real document, shallow enough that a hostile one cannot exhaust the stack.
constexpr int kMaximumDepth = 64;

// A strict JSON reader (RFC 8259) that keeps only the string members of the top-level object.
class Reader {
public:
    // Keeps a view, not a copy, so the bytes behind `text` must outlive the reader. A reader
    // serves one document: `pos_` moves forward only and is never rewound after a failure.
    explicit Reader(std::string_view text) : text_(text) {}

    // Reads the top-level object at depth 0, then insists that only white space follows it: `{...}
    // x` leaves `pos_` short of the end and gives none. A top-level array or string fails at once,
    // since `object` wants a '{'. The address is passed on as any string, even an empty one.
    std::optional<UpdateManifest> manifest() {
        skipSpace();
        if (!object(0))
            return std::nullopt;
        skipSpace();
        if (pos_ != text_.size() || !version_ || !downloadURL_ || !isReleaseVersion(*version_))
            return std::nullopt;
        return UpdateManifest{*version_, *downloadURL_};
    }

private:
    bool atEnd() const { return pos_ >= text_.size(); }
    // The '\0' given at the end matches no token, so callers need no end test of their own; in
    // `value` it leads to `number`, which fails for want of a digit.
    char peek() const { return atEnd() ? '\0' : text_[pos_]; }

    void skipSpace() {
        while (!atEnd() && (peek() == ' ' || peek() == '\t' || peek() == '\n' || peek() == '\r')) {
            ++pos_;
        }
    }

    bool consume(char c) {
        if (atEnd() || text_[pos_] != c)
            return false;
        ++pos_;
        return true;
    }

    // `substr` clips at the end of the text, so a cut-off word such as "tru" just compares
    // unequal. `pos_` stays put on a mismatch.
    bool literal(std::string_view word) {
        if (text_.substr(pos_, word.size()) != word)
            return false;
        pos_ += word.size();
        return true;
    }

    // Checks a value and discards its content. `depth` is that of the enclosing container, so 64
    // levels below the top object are accepted and the 65th fails.
    bool value(int depth) {
        switch (peek()) {
            case '{':
                return object(depth + 1);
            case '[':
                return array(depth + 1);
            case '"':
                return string(nullptr);
            case 't':
                return literal("true");
            case 'f':
                return literal("false");
            case 'n':
                return literal("null");
            default:
                return number();
        }
    }

    bool object(int depth) {
        if (depth > kMaximumDepth || !consume('{'))
            return false;
        skipSpace();
        if (consume('}'))
            return true;
        for (;;) {
            std::string key;
            skipSpace();
            if (!string(&key))
                return false;
            skipSpace();
            if (!consume(':'))
                return false;
            skipSpace();
            std::optional<std::string>* wanted = nullptr;
            // Keys are compared after unescaping and at depth 0 alone, so a nested "version" is an
            // ordinary value. If a wanted key appears twice, the later string replaces the earlier
            // one.
            if (depth == 0 && key == "version")
                wanted = &version_;
            if (depth == 0 && key == "downloadURL")
                wanted = &downloadURL_;
            if (wanted) {
                // A member we need must be a string; any other type spoils the manifest.
                std::string text;
                if (peek() != '"')
                    return false;
                if (!string(&text))
                    return false;
                *wanted = std::move(text);
            } else if (!value(depth)) {
                return false;
            }
            skipSpace();
            if (consume('}'))
                return true;
            if (!consume(','))
                return false;
        }
    }

    bool array(int depth) {
        if (depth > kMaximumDepth || !consume('['))
            return false;
        skipSpace();
        // The empty array is settled here because the loop demands a value after '[' and after
        // each comma, which is how `[1,]` fails.
        if (consume(']'))
            return true;
        for (;;) {
            skipSpace();
            if (!value(depth))
                return false;
            skipSpace();
            if (consume(']'))
                return true;
            if (!consume(','))
                return false;
        }
    }

    // Reads exactly four hex digits, highest first: "00e9" ends as 0xE shifted left by four, or'ed
    // with 9. The length test up front lets the loop index without checking for the end.
    bool hex4(uint32_t& out) {
        if (pos_ + 4 > text_.size())
            return false;
        out = 0;
        for (int k = 0; k < 4; ++k) {
            const char c = text_[pos_++];
            out <<= 4;
            if (c >= '0' && c <= '9') {
                out |= uint32_t(c - '0');
            } else if (c >= 'a' && c <= 'f') {
                out |= uint32_t(c - 'a' + 10);
            } else if (c >= 'A' && c <= 'F') {
                out |= uint32_t(c - 'A' + 10);
            } else {
                return false;
            }
        }
        return true;
    }

    // Expects `pos_` just after the backslash. If the text ends there, `pos_` steps past the end
    // and the default case fails, so a failure here has to end the whole parse.
    bool escape(std::string* out) {
        const char c = peek();
        ++pos_;
        char plain = 0;
        switch (c) {
            case '"':
            case '\\':
            case '/':
                plain = c;
                break;
            case 'b':
                plain = '\b';
                break;
            case 'f':
                plain = '\f';
                break;
            case 'n':
                plain = '\n';
                break;
            case 'r':
                plain = '\r';
                break;
            case 't':
                plain = '\t';
                break;
            case 'u': {
                uint32_t cp = 0;
                if (!hex4(cp))
                    return false;
                // A low surrogate counts only as the second half of a pair; met first, it is an
                // error.
                if (cp >= 0xDC00 && cp <= 0xDFFF)
                    return false;
                if (cp >= 0xD800 && cp <= 0xDBFF) {
                    uint32_t low = 0;
                    if (!literal("\\u") || !hex4(low) || low < 0xDC00 || low > 0xDFFF)
                        return false;
                    cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                }
                if (out)
                    *out += UnicodeText::utf8(char32_t(cp));
                return true;
            }
            default:
                return false;
        }
        if (out)
            *out += plain;
        return true;
    }

    // Appends the unescaped text to `out`; with null it makes the same checks and stores nothing.
    bool string(std::string* out) {
        if (!consume('"'))
            return false;
        for (;;) {
            if (atEnd())
                return false;
            const char c = text_[pos_];
            if (c == '"') {
                ++pos_;
                return true;
            }
            // Without the cast, bytes of multi-byte UTF-8 characters could be negative where
            // `char` is signed, and would be refused as control characters.
            if (static_cast<unsigned char>(c) < 0x20)
                return false;
            if (c == '\\') {
                ++pos_;
                if (!escape(out))
                    return false;
                continue;
            }
            if (out)
                *out += c;
            ++pos_;
        }
    }

    bool digits() {
        const size_t start = pos_;
        while (!atEnd() && peek() >= '0' && peek() <= '9')
            ++pos_;
        return pos_ > start;
    }

    bool number() {
        consume('-');
        // Nothing more is taken after a leading 0, so "01" leaves the 1 behind and the caller
        // fails on it, expecting a comma or a closing bracket.
        if (consume('0')) {
            // no leading zeros
        } else if (!digits()) {
            return false;
        }
        if (consume('.') && !digits())
            return false;
        if (peek() == 'e' || peek() == 'E') {
            ++pos_;
            if (!consume('+'))
                consume('-');
            if (!digits())
                return false;
        }
        return true;
    }

    std::string_view text_;
    size_t pos_ = 0;
    std::optional<std::string> version_;
    std::optional<std::string> downloadURL_;
};

}  // namespace

std::optional<UpdateManifest> UpdateManifest::decode(std::string_view body) {
    // This has to come first: `string` copies bytes from 0x80 up without looking at their
    // encoding.
    if (!UnicodeText::isValidUtf8(body))
        return std::nullopt;
    return Reader(body).manifest();
}

}  // namespace vantaro
