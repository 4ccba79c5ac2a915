// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "trail/raster/summed_glows.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "trail/raster/add_saturated.h"
#include "trail/raster/box_blur.h"

namespace vantaro {

SummedGlows::SummedGlows(const DeviceView& view, const QRectF& area,
                         std::span<const RibbonLayer* const> layers, BlurResolution resolution) {
    double smallest = std::numeric_limits<double>::infinity();
    for (const RibbonLayer* layer : layers) {
        smallest = std::min(smallest, layer->blur);
    }
    if (layers.empty() || !(smallest > 0)) {
        return;
    }
    const double scale = view.scale / 2.0;  // from blur in points to sigma in device pixels
    const int reduction = ReducedGrid::reductionFor(smallest * scale, resolution);
    std::vector<BoxBlur::Boxes> boxes;
    int widest = 0;
    for (const RibbonLayer* layer : layers) {
        boxes.push_back(BoxBlur::boxesFor(layer->blur * scale / reduction));
        widest = std::max(widest, BoxBlur::reach(boxes.back()));
    }
    // One working pixel more than the boxes reach, for the bilinear scale-up.
    grid_ = ReducedGrid(area, reduction, (widest + 1.0) * reduction);
    const int width = grid_.width();
    // Zero throughout, and only what the layers write is set to zero again afterwards: the
    // area covers the whole trail, but the glows only a band along it.
    if (!sparePixels().empty()) {
        pixels_ = std::move(sparePixels().back());
        sparePixels().pop_back();
    }
    pixels_.resize(std::max(pixels_.size(), grid_.size()));
    // Each layer's alpha, zero again once tinted: only what a layer wrote is visited.
    thread_local std::vector<std::uint8_t> alpha;
    alpha.resize(std::max(alpha.size(), grid_.size()));
    written_.reset(width, grid_.height());
    const QTransform toWorking = grid_.fromLogical(view);
    for (size_t i = 0; i < layers.size(); ++i) {
        RowSpans layerWritten(width, grid_.height());
        layers[i]->addGlowAlpha(toWorking, width, grid_.height(), boxes[i], resolution,
                                alpha.data(), layerWritten);
        const ReducedGrid::Tint& tint = ReducedGrid::tint(layers[i]->color);
        layerWritten.forEach([&](int y, int first, int last) {
            const size_t row = static_cast<size_t>(y) * static_cast<size_t>(width);
            for (size_t k = row + static_cast<size_t>(first); k <= row + static_cast<size_t>(last);
                 ++k) {
                if (alpha[k] != 0) {
                    pixels_[k] = addSaturated(pixels_[k], tint[alpha[k]]);
                    alpha[k] = 0;
                }
            }
        });
        written_.add(layerWritten);
    }
    // The alpha byte of each premultiplied pixel.
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(pixels_.data());
    grid_.findExtents(bytes + (Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? 3 : 0),
                      static_cast<size_t>(width) * 4, 4, written_);
    // Each device column's pair of working pixels (the offset of the first in a widened row,
    // see scaleUpAdding) and their weights.
    const QRect device = grid_.deviceRect();
    pairs_.reserve(static_cast<size_t>(device.width()));
    weights_.reserve(static_cast<size_t>(device.width()));
    for (const ReducedGrid::Sample& column : grid_.columnSamples(device.left(), device.width())) {
        pairs_.push_back(static_cast<size_t>(widened(column.index)) * 4);
        const auto keep = static_cast<std::uint16_t>(ReducedGrid::kWeightOne - column.weight);
        const auto w = static_cast<std::uint16_t>(column.weight);
        weights_.push_back({keep, keep, keep, keep, w, w, w, w});
    }
}

SummedGlows::~SummedGlows() {
    if (pixels_.empty()) {
        return;  // moved from, or never given one
    }
    const auto width = static_cast<size_t>(grid_.width());
    written_.forEach([&](int y, int first, int last) {
        const size_t row = static_cast<size_t>(y) * width;
        std::fill(
            pixels_.begin() + static_cast<std::ptrdiff_t>(row + static_cast<size_t>(first)),
            pixels_.begin() + static_cast<std::ptrdiff_t>(row + static_cast<size_t>(last)) + 1,
            QRgb{0});
    });
    sparePixels().push_back(std::move(pixels_));
}

std::vector<std::vector<QRgb>>& SummedGlows::sparePixels() {
    thread_local std::vector<std::vector<QRgb>> spare;
    return spare;
}

int SummedGlows::widened(int index) const {
    return std::clamp(index, -kPad, grid_.width() + kPad - 2) + kPad;
}

void SummedGlows::addTo(QImage& canvas, QPoint origin, const QRegion& region) const {
    const QRect covered = grid_.deviceRect() & QRect(origin, canvas.size());
    for (const QRect& part : region) {
        const QRect r = covered & part;
        if (!r.isEmpty()) {
            grid_.forEachCoveredRun(
                r, [&](const QRect& run) { scaleUpAdding(run, canvas, run.topLeft() - origin); });
        }
    }
}

void SummedGlows::scaleUpAdding(const QRect& rect, QImage& canvas, QPoint at) const {
    constexpr unsigned kOne = ReducedGrid::kWeightOne;
    const size_t channels = static_cast<size_t>(rect.width()) * 4;
    const int gridWidth = grid_.width();
    // Working rows are scaled along x to 8-bit channels (the bytes of the premultiplied pixels).
    // A row is first widened to one 16-bit value per channel, with kPad empty pixels at each end
    // (samples reach one working pixel beyond the contents on either side).
    std::vector<std::uint16_t> wide(static_cast<size_t>(gridWidth + 2 * kPad) * 4, 0);
    // `rect` lies within the grid's device pixels, whose columns' pairs are worked out.
    const size_t firstColumn = static_cast<size_t>(rect.left() - grid_.deviceRect().left());
    auto scaleRow = [&](int index, std::span<const ReducedGrid::Sample> columns,
                        std::uint16_t* values) {
        const QRgb* source = pixels_.data() + static_cast<size_t>(index) * gridWidth;
        // Only the working pixels the columns sample.
        const int first = widened(columns.front().index);
        const int last = widened(columns.back().index) + 1;
        int i = first;
#if defined(__SSE2__)
        // Two pixels' bytes at a time, where both lie on the grid.
        for (; i + 1 <= last && i - kPad >= 0 && i + 1 - kPad < gridWidth; i += 2) {
            const __m128i two =
                _mm_loadl_epi64(reinterpret_cast<const __m128i*>(source + i - kPad));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(wide.data() + static_cast<size_t>(i) * 4),
                             _mm_unpacklo_epi8(two, _mm_setzero_si128()));
        }
#endif
        for (; i <= last; ++i) {
            const int pixel = i - kPad;
            const QRgb p = pixel >= 0 && pixel < gridWidth ? source[pixel] : 0;
            std::uint8_t bytes[4];
            std::memcpy(bytes, &p, sizeof bytes);
            std::uint16_t* lanes = wide.data() + static_cast<size_t>(i) * 4;
            for (size_t c = 0; c < 4; ++c) {
                lanes[c] = bytes[c];
            }
        }
        // Pixel `index` and the next, each channel weighed; the sum stays below 255 x 256 + 128.
        for (size_t x = 0; x < columns.size(); ++x) {
            const size_t pair = pairs_[firstColumn + x];
            const std::array<std::uint16_t, 8>& weights = weights_[firstColumn + x];
#if defined(__SSE2__)
            const __m128i weighed = _mm_mullo_epi16(
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(wide.data() + pair)),
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(weights.data())));
            const __m128i sum = _mm_add_epi16(_mm_add_epi16(weighed, _mm_srli_si128(weighed, 8)),
                                              _mm_set1_epi16(128));
            _mm_storel_epi64(reinterpret_cast<__m128i*>(values + x * 4), _mm_srli_epi16(sum, 8));
#else
            for (size_t c = 0; c < 4; ++c) {
                values[x * 4 + c] = static_cast<std::uint16_t>(
                    (wide[pair + c] * weights[c] + wide[pair + 4 + c] * weights[4 + c] + 128u) >>
                    8);
            }
#endif
        }
    };
    auto blendRow = [&](int y, const std::uint16_t* u, const std::uint16_t* l, int weight,
                        bool empty) {
        if (empty) {
            return;
        }
        const std::uint16_t lowerWeight = static_cast<std::uint16_t>(weight);
        const std::uint16_t upperWeight = static_cast<std::uint16_t>(kOne - weight);
        std::uint8_t* target = canvas.scanLine(at.y() + y) + static_cast<size_t>(at.x()) * 4;
        size_t i = 0;
#if defined(__SSE2__)
        // Sixteen channels at a time: weighed in 16-bit lanes, packed to bytes, added with
        // saturation.
        const __m128i upperWeights = _mm_set1_epi16(static_cast<short>(upperWeight));
        const __m128i lowerWeights = _mm_set1_epi16(static_cast<short>(lowerWeight));
        const __m128i half = _mm_set1_epi16(128);
        auto weighed = [&](size_t from) {
            const __m128i upper = _mm_loadu_si128(reinterpret_cast<const __m128i*>(u + from));
            const __m128i lower = _mm_loadu_si128(reinterpret_cast<const __m128i*>(l + from));
            return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(upper, upperWeights),
                                                              _mm_mullo_epi16(lower, lowerWeights)),
                                                half),
                                  8);
        };
        for (; i + 16 <= channels; i += 16) {
            __m128i* to = reinterpret_cast<__m128i*>(target + i);
            const __m128i glow = _mm_packus_epi16(weighed(i), weighed(i + 8));
            _mm_storeu_si128(to, _mm_adds_epu8(_mm_loadu_si128(to), glow));
        }
#endif
        for (; i < channels; ++i) {
            // Sixteen-bit arithmetic throughout: the weights add up to 256, so the sum stays
            // below 255 x 256 + 128.
            const std::uint16_t weighted =
                static_cast<std::uint16_t>(static_cast<std::uint16_t>(u[i] * upperWeight) +
                                           static_cast<std::uint16_t>(l[i] * lowerWeight) + 128u);
            const std::uint16_t sum = static_cast<std::uint16_t>(target[i] + (weighted >> 8));
            target[i] = static_cast<std::uint8_t>(std::min<std::uint16_t>(sum, 255));
        }
    };
    grid_.scaleUpRows<std::uint16_t>(rect, channels, scaleRow, blendRow);
}

}  // namespace vantaro
