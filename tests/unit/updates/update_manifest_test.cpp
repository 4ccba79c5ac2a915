// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "updates/update_manifest.h"

#include <gtest/gtest.h>

namespace vantaro {
namespace {

// Feeds raw bodies to UpdateManifest::decode and checks whether a manifest comes back. The decoder
// acts as a gate: a body yields both strings or nothing at all, with no partial result. The tests
// go from the JSON grammar and the two required keys to the form of the version and then to
// nesting depth. Each body stands alone, so no state or order links the tests.
TEST(UpdateManifestTest, DecodesBothKeysAndIgnoresOtherMembers) {
    const auto manifest = UpdateManifest::decode(
        R"( {"notes": ["a", {"b": [1, -2.5e3, true, false, null]}], "version": "1.4.0",
              "downloadURL": "https:\/\/example.com\/get\u00e9", "size": 0} )");
    ASSERT_TRUE(manifest);
    EXPECT_EQ(manifest->version, "1.4.0");
    EXPECT_EQ(manifest->downloadURL, "https://example.com/get\xC3\xA9");
}

TEST(UpdateManifestTest, RejectsAnythingButAStrictObjectWithBothStrings) {
    // Beyond missing keys and wrong types, these break the grammar in small ways: a trailing
    // comma, a leading zero, an unknown escape, half a surrogate pair, a raw line break inside a
    // string. FF never occurs in UTF-8, and C0 AF is an overlong form of a slash.
    const char* bodies[] = {
        "",
        "not json",
        "<html>500</html>",
        R"({"version": "1.4.0"})",
        R"({"downloadURL": "https://x"})",
        R"({"version": 140, "downloadURL": "https://x"})",
        R"({"version": "1.4.0", "downloadURL": null})",
        R"({"version": "1.4.0", "downloadURL": ["https://x"]})",
        R"([{"version": "1.4.0", "downloadURL": "https://x"}])",
        R"({"version": "1.4.0", "downloadURL": "https://x"} trailing)",
        R"({"version": "1.4.0", "downloadURL": "https://x",})",
        R"({"version": "1.4.0" "downloadURL": "https://x"})",
        R"({"version": "1.4.0", "downloadURL": "https://x", "n": 01})",
        R"({"version": "1.4.0", "downloadURL": "https://x", "n": 1.})",
        R"({"version": "1.4.0", "downloadURL": "https://x", "n": tru})",
        R"({"version": "1.4.0", "downloadURL": "https://x\q"})",
        R"({"version": "1.4.0", "downloadURL": "https://x\ud800"})",
        R"({"version": "1.4.0", "downloadURL": "https://x)",
        "{\"version\": \"1.4\n.0\", \"downloadURL\": \"https://x\"}",
        "{\"version\": \"1.4.0\xFF\", \"downloadURL\": \"https://x\"}",
        "{\"version\": \"1.4.0\xC0\xAF\", \"downloadURL\": \"https://x\"}",
    };
    for (const char* body : bodies) {
        SCOPED_TRACE(body);
        EXPECT_FALSE(UpdateManifest::decode(body));
    }
}

// The version reaches the panel: only one to four dot-separated numbers of at most 32
// characters pass, so no markup, path or megabyte-long text ever gets there.
TEST(UpdateManifestTest, AcceptsOnlyAPlainReleaseVersion) {
    struct Case {
        std::string version;
        bool accepted;
    };
    const Case cases[] = {
        {"2", true},
        {"1.4.0", true},
        {"1.2.3.4", true},
        {"0010.0", true},
        {"1.2.3.4" + std::string(25, '0'), true},  // 32 characters
        {"1.2.3.4" + std::string(26, '0'), false},
        {"1.2.3.4.5", false},
        {"", false},
        {".1", false},
        {"1.", false},
        {"1..2", false},
        {"1.4.0-beta", false},
        {"v1.4", false},
        {" 1.4", false},
        {R"(<img src="/dev/zero">)", false},
        {"<b>9</b>", false},
        {std::string(1000, '9'), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        const auto manifest = UpdateManifest::decode(R"({"version": ")" + c.version +
                                                     R"(", "downloadURL": "https://x"})");
        EXPECT_EQ(manifest.has_value(), c.accepted);
    }
}

TEST(UpdateManifestTest, DeepNestingIsRejectedWithoutExhaustingTheStack) {
    // The brackets balance, so depth is the sole reason to refuse this body. A parser that
    // recursed once per bracket without a limit would need 200000 nested calls.
    const std::string deep = R"({"version": "1", "downloadURL": "https://x", "n": )" +
                             std::string(200000, '[') + std::string(200000, ']') + "}";
    EXPECT_FALSE(UpdateManifest::decode(deep));
    // Ordinary nesting in an ignored member must still pass, so a depth limit has to leave room
    // for these 20 arrays inside the object.
    const std::string fine = R"({"version": "1", "downloadURL": "https://x", "n": )" +
                             std::string(20, '[') + std::string(20, ']') + "}";
    EXPECT_TRUE(UpdateManifest::decode(fine));
}

}  // namespace
}  // namespace vantaro
