// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
// The release service's answer is outside input: decoding it, parsing its address and
// comparing its version must never crash, whatever the bytes.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "updates/update_manifest.h"
#include "updates/version_comparison.h"
#include "updates/web_address.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view body(reinterpret_cast<const char*>(data), size);
    if (const auto manifest = vantaro::UpdateManifest::decode(body)) {
        (void)vantaro::WebAddress::parse(manifest->downloadURL);
        (void)vantaro::compareVersions(manifest->version, "1.3.5");
    }
    (void)vantaro::WebAddress::serviceBase(body);
    return 0;
}
