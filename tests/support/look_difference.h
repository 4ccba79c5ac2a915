// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

#include <QImage>
#include <algorithm>
#include <array>
#include <cstdlib>
#include <vector>

namespace vantaro::test {

// A pixel whose brightest channel is above this is lit.
constexpr int kLit = 4;

// How a picture of the trail differs from the reference drawn by the program's renderer, per
// channel, in 8-bit steps, over the trail's band: the pixels either lights, less the ones the
// picture lights away from anything the reference does.
struct LookDifference {
    std::array<double, 3> mean{};
    std::array<int, 3> p99{};
    int largestAway = 0;  // the brightest channel of the read-back picture outside the band
    long band = 0;        // pixels in the band
};

inline LookDifference lookDifference(const QImage& shot, const QImage& reference) {
    const QImage a = shot.convertToFormat(QImage::Format_RGB32);
    const QImage b = reference.convertToFormat(QImage::Format_RGB32);
    LookDifference d;
    std::array<std::vector<int>, 3> diffs;
    for (int y = 0; y < a.height(); ++y) {
        const QRgb* p = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const QRgb* q = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            const int pa = std::max({qRed(p[x]), qGreen(p[x]), qBlue(p[x])});
            const int pb = std::max({qRed(q[x]), qGreen(q[x]), qBlue(q[x])});
            if (pa <= kLit && pb <= kLit)
                continue;
            // Near the trail on either side: the band.
            if (pb <= kLit && pa > kLit) {
                bool near = false;
                for (int dy = -2; dy <= 2 && !near; ++dy) {
                    for (int dx = -2; dx <= 2 && !near; ++dx) {
                        const int xx = std::clamp(x + dx, 0, b.width() - 1);
                        const int yy = std::clamp(y + dy, 0, b.height() - 1);
                        const QRgb r = b.pixel(xx, yy);
                        near = std::max({qRed(r), qGreen(r), qBlue(r)}) > kLit;
                    }
                }
                if (!near) {
                    d.largestAway = std::max(d.largestAway, pa);
                    continue;
                }
            }
            ++d.band;
            const int da[3] = {std::abs(qRed(p[x]) - qRed(q[x])),
                               std::abs(qGreen(p[x]) - qGreen(q[x])),
                               std::abs(qBlue(p[x]) - qBlue(q[x]))};
            for (int c = 0; c < 3; ++c) {
                diffs[c].push_back(da[c]);
                d.mean[c] += da[c];
            }
        }
    }
    for (int c = 0; c < 3; ++c) {
        if (diffs[c].empty())
            continue;
        d.mean[c] /= double(diffs[c].size());
        const size_t at = diffs[c].size() * 99 / 100;
        std::nth_element(diffs[c].begin(), diffs[c].begin() + long(at), diffs[c].end());
        d.p99[c] = diffs[c][at];
    }
    return d;
}

}  // namespace vantaro::test
