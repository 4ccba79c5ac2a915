// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "updates/version_comparison.h"

#include <gtest/gtest.h>

namespace vantaro {
namespace {

// Compares pairs of version texts with compareVersions and expects a strong ordering. Runs of
// digits count as numbers and other characters as themselves, and a text that ends first is the
// lesser. Every pair is also compared the other way round, so the table needs each pair once.
TEST(VersionComparisonTest, ComparesDigitRunsByValueAndTheRestLiterally) {
    struct Case {
        const char* a;
        const char* b;
        std::strong_ordering expected;
    };
    // In 1.10.0 against 1.9.2 the second run decides, 10 over 9. Leading zeros add nothing, so
    // 1.007 equals 1.7 although the texts differ.
    const Case cases[] = {
        {"1.3.5", "1.3.5", std::strong_ordering::equal},
        {"1.3.10", "1.3.5", std::strong_ordering::greater},
        {"1.3.4", "1.3.5", std::strong_ordering::less},
        {"1.10.0", "1.9.2", std::strong_ordering::greater},
        {"2.0", "10.0", std::strong_ordering::less},
        {"1.3", "1.3.1", std::strong_ordering::less},
        {"1.3.5b", "1.3.5a", std::strong_ordering::greater},
        {"", "1.0", std::strong_ordering::less},
        {"", "", std::strong_ordering::equal},
        {"1.007", "1.7", std::strong_ordering::equal},
        // Longer than any integer type: still compared by value.
        {"1.99999999999999999999999", "1.100000000000000000000000", std::strong_ordering::less},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
        EXPECT_EQ(compareVersions(c.a, c.b), c.expected);
        // Swapping the arguments must turn less into greater and back, while equal stays equal.
        const auto reversed =
            c.expected == std::strong_ordering::less      ? std::strong_ordering::greater
            : c.expected == std::strong_ordering::greater ? std::strong_ordering::less
                                                          : std::strong_ordering::equal;
        EXPECT_EQ(compareVersions(c.b, c.a), reversed);
    }
}

}  // namespace
}  // namespace vantaro
