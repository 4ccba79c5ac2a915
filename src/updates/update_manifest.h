// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vantaro {

// The release service's answer: a JSON object with the newest version and where to get it.
// Other members are ignored.
struct UpdateManifest {
    std::string version;
    std::string downloadURL;

    // Strict: the body must be one valid UTF-8 JSON object holding both keys as strings;
    // anything else (bad JSON, a missing key, a wrong type, a version that is not one to four
    // dot-separated numbers) gives none.
    static std::optional<UpdateManifest> decode(std::string_view body);
};

}  // namespace vantaro
