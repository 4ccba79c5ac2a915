// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "updates/web_address.h"

#include <gtest/gtest.h>

namespace vantaro {
namespace {

// Turns configured text into a service address, builds the update request from it and encodes the
// query value. serviceBase comes first and may give nothing; appendingPath and withQueryItem then
// work on the address it returned. Results are compared as text, so spelling counts as well as
// meaning.
TEST(WebAddressTest, ServiceBaseFollowsTheConfigurationRules) {
    struct Case {
        const char* text;
        const char* expected;  // nullptr: no address
    };
    const Case cases[] = {
        {"", nullptr},
        {"updates.example.com", "https://updates.example.com"},
        {"updates.example.com:8443/v1", "https://updates.example.com:8443/v1"},
        {"http://127.0.0.1:5000", "http://127.0.0.1:5000"},
        {"HTTPS://Example.com/a", "https://Example.com/a"},
        {"https://[::1]:8080/", "https://[::1]:8080/"},
        {"ftp://example.com", nullptr},
        {"https://", nullptr},
        {"http:///path", nullptr},
        {"https://:443/", nullptr},
        {"://example.com", nullptr},
        {"1http://example.com", nullptr},
        {"https://exa mple.com", nullptr},
        {"https://example.com/a b", nullptr},
        {"https://example.com/%zz", nullptr},
        {"https://example.com:99999", nullptr},
        {"https://example.com:12ab", nullptr},
        {"https://[::1", nullptr},
        {"https://example.com/\n", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto address = WebAddress::serviceBase(c.text);
        if (c.expected) {
            ASSERT_TRUE(address);
            EXPECT_EQ(address->toString(), c.expected);
        } else {
            EXPECT_FALSE(address);
        }
    }
}

TEST(WebAddressTest, EndpointAppendsThePathAndReplacesTheQuery) {
    struct Case {
        const char* base;
        const char* expected;
    };
    // A base with or without a final slash gives the same endpoint. The last base loses both
    // ?key=abc and #top, leaving currentVersion as the one query item.
    const Case cases[] = {
        {"https://h", "https://h/api/update?currentVersion=1.3.5"},
        {"https://h/", "https://h/api/update?currentVersion=1.3.5"},
        {"https://h/v1", "https://h/v1/api/update?currentVersion=1.3.5"},
        {"https://h/v1/?key=abc#top", "https://h/v1/api/update?currentVersion=1.3.5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.base);
        const auto base = WebAddress::serviceBase(c.base);
        ASSERT_TRUE(base);
        EXPECT_EQ(
            base->appendingPath("api/update").withQueryItem("currentVersion", "1.3.5").toString(),
            c.expected);
    }
}

TEST(WebAddressTest, QueryValuesCannotAddItems) {
    EXPECT_EQ(percentEncodeQueryValue("1.3.5-rc_1~"), "1.3.5-rc_1~");
    // The percent sign is encoded too, as %25; otherwise a value that already held %26 would be
    // read back as an ampersand.
    EXPECT_EQ(percentEncodeQueryValue("1.3 b+1&x=y#/?%"), "1.3%20b%2B1%26x%3Dy%23%2F%3F%25");
    // Encoding works byte by byte, so one two-byte UTF-8 character gives two escapes.
    EXPECT_EQ(percentEncodeQueryValue("\xC3\xA9"), "%C3%A9");
}

}  // namespace
}  // namespace vantaro
