// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
// Reads arbitrary bytes as the update service's answer, whole and split in two at a point the
// first byte picks: both readings must agree, and the body must stay within its cap.
#include <cstdint>
#include <string_view>

#include "updates/http_response_reader.h"

using vantaro::HttpResponseReader;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    constexpr std::size_t cap = 4096;
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    const std::size_t split = std::size_t(data[0]) * bytes.size() / 255;

    HttpResponseReader whole(cap);
    whole.read(bytes);
    whole.finish();
    HttpResponseReader parts(cap);
    parts.read(bytes.substr(0, split));
    parts.read(bytes.substr(split));
    parts.finish();

    if (whole.state() != parts.state() || whole.status() != parts.status() ||
        whole.body().size() > cap ||
        (whole.state() == HttpResponseReader::State::complete && whole.body() != parts.body()))
        __builtin_trap();
    return 0;
}
