// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

#include <QRgb>
#include <cstdint>

namespace vantaro {

// The sum of two premultiplied pixels, each channel clamped to 255 (what the Plus mode does).
inline QRgb addSaturated(QRgb a, QRgb b) {
    // Red and blue, then alpha and green, each pair in one word; a carry into bit 8 of a
    // channel saturates it.
    std::uint32_t rb = (a & 0x00ff00ffu) + (b & 0x00ff00ffu);
    std::uint32_t ag = ((a >> 8) & 0x00ff00ffu) + ((b >> 8) & 0x00ff00ffu);
    rb = (rb | (((rb >> 8) & 0x00010001u) * 0xffu)) & 0x00ff00ffu;
    ag = (ag | (((ag >> 8) & 0x00010001u) * 0xffu)) & 0x00ff00ffu;
    return rb | (ag << 8);
}

}  // namespace vantaro
