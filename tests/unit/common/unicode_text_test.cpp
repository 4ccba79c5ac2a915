// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "common/unicode_text.h"

#include <gtest/gtest.h>
#include <QList>
#include <QString>

namespace vantaro {
namespace {

// The tables follow Qt's full case mappings for every code point of the two planes that hold
// cased letters.
TEST(UnicodeTextTest, CaseMappingsMatchQtForEveryCodePoint) {
    // The loop ends at the fifth failure, so a wrong table yields five messages and not one for
    // every bad code point.
    int mismatches = 0;
    for (char32_t c = 0; c <= 0x1FFFF && mismatches < 5; ++c) {
        // Surrogates stand for no character and have no UTF-8 form, so they cannot make the trip
        // through toStdString unchanged.
        if (c >= 0xD800 && c <= 0xDFFF) {
            continue;
        }
        const QString q = QString::fromUcs4(&c, 1);
        const std::string text = q.toStdString();
        if (UnicodeText::lowercased(text) != q.toLower().toStdString() ||
            UnicodeText::uppercased(text) != q.toUpper().toStdString()) {
            ADD_FAILURE() << "U+" << std::hex << std::uint32_t(c);
            ++mismatches;
        }
    }
}

TEST(UnicodeTextTest, CaseMappingOfText) {
    // Text can grow: İ becomes i followed by the combining dot U+0307.
    EXPECT_EQ(UnicodeText::lowercased("Grüße AUS İSTANBUL, ΣΟΦΙΑ"), "grüße aus i̇stanbul, σοφια");
    // The full mapping turns ß into two letters, and ǆ into the capital Ǆ, not the title-case ǅ.
    EXPECT_EQ(UnicodeText::uppercased("straße ǆ"), "STRASSE Ǆ");
    EXPECT_EQ(UnicodeText::lowercased("𐐀BC"), "𐐨bc");
    EXPECT_EQ(UnicodeText::lowercased(""), "");
}

TEST(UnicodeTextTest, MalformedBytesReadAsReplacementCharacters) {
    // The literal is split because B is a hex digit: written together, \xffB would be read as one
    // escape.
    EXPECT_EQ(UnicodeText::lowercased("A\xff"
                                      "B"),
              "a\uFFFD"
              "b");
    EXPECT_EQ(UnicodeText::lowercased("\xC0\xAF"), "\uFFFD\uFFFD");            // overlong '/'
    EXPECT_EQ(UnicodeText::lowercased("\xED\xA0\x80"), "\uFFFD\uFFFD\uFFFD");  // surrogate
    // One mark per byte, although E2 82 is the start of a valid sequence, which some decoders
    // replace with a single mark.
    EXPECT_EQ(UnicodeText::lowercased("\xE2\x82"), "\uFFFD\uFFFD");            // cut short
    // utf8() takes a code point, so a surrogate and the first value past U+10FFFF test its range,
    // not the decoding of bytes.
    EXPECT_EQ(UnicodeText::utf8(0xD800), "\uFFFD");
    EXPECT_EQ(UnicodeText::utf8(0x110000), "\uFFFD");
    EXPECT_EQ(UnicodeText::utf8(0x1F600), "😀");
}

TEST(UnicodeTextTest, TrimmingRemovesWhiteSpaceAndLineBreaksAtTheEnds) {
    EXPECT_EQ(UnicodeText::trimmed(" \t\n\r\v\f\u0085\u00a0\u2003\u2028\u2029\u3000a b\u202f "),
              "a b");
    EXPECT_EQ(UnicodeText::trimmed("\u200bx\u200b"), "\u200bx\u200b");  // zero width space stays
    EXPECT_EQ(UnicodeText::trimmed("   "), "");
    EXPECT_EQ(UnicodeText::trimmed(""), "");
}

TEST(UnicodeTextTest, ValidityRejectsEveryMalformedForm) {
    const struct {
        const char* what;
        std::string_view text;
        bool valid;
    } cases[] = {
        {"empty", "", true},
        {"ASCII", "abc", true},
        {"two to four bytes", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", true},
        {"largest code point", "\xF4\x8F\xBF\xBF", true},
        {"stray continuation", "a\x80", false},
        {"cut short at the end", "a\xE2\x82", false},
        {"overlong", "\xC0\xAF", false},
        {"surrogate", "\xED\xA0\x80", false},
        {"past U+10FFFF", "\xF4\x90\x80\x80", false},
        {"no such lead byte", "\xF8\x88\x80\x80\x80", false},
    };
    // The name goes into the failure message, since the failing line is the same for every case.
    for (const auto& c : cases)
        EXPECT_EQ(UnicodeText::isValidUtf8(c.text), c.valid) << c.what;
}

}  // namespace
}  // namespace vantaro
