// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "trail/raster/additive_canvas.h"

#include <QPaintEngine>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "trail/raster/add_saturated.h"
#include "trail/raster/reduced_grid.h"

namespace vantaro {

namespace {

// The image `painter` draws on, when adding into it gives what drawing a canvas with the painter
// would.
QImage* imageToAddInto(QPainter* painter, const DeviceView& view) {
    // Adds ribbon layers, glows and sprites into premultiplied pixels, clamping each channel. The
    // constructor clips the area to a rectangle and a region, then either wraps the painter's own
    // image or allocates a buffer. Ribbons follow the region's spans row by row, sprites its
    // rectangles, and glows are handed the region itself. draw() then paints a separate buffer,
    // and does nothing when the sums already went into the painter's image. A null image_ marks an
    // empty canvas, which adding and drawing both check for first.
    QPaintDevice* device =
        painter && painter->paintEngine() ? painter->paintEngine()->paintDevice() : nullptr;
    // QTransform's types are ordered, so anything above TxScale is a rotation, shear or
    // projection. A fractional scale such as 1.5 is refused too, and the canvas then uses a buffer
    // of its own.
    if (!device || device->devType() != QInternal::Image ||
        painter->compositionMode() != QPainter::CompositionMode_Plus || painter->opacity() != 1.0 ||
        view.scale != std::round(view.scale) || view.toDevice.type() > QTransform::TxScale) {
        return nullptr;
    }
    QImage* image = static_cast<QImage*>(device);
    return image->format() == QImage::Format_ARGB32_Premultiplied ? image : nullptr;
}

}  // namespace

AdditiveCanvas::AdditiveCanvas(const DeviceView& view, const QRectF& area, QPainter* drawnOn)
    : view_(view), rect_((area & view.visible).toAlignedRect()) {
    QImage* const target = imageToAddInto(drawnOn, view);
    if (target) {
        // The canvas will point into the target's memory, so rect_ must not reach past its edges.
        // This comes before the region and spans, which are sized from rect_.
        rect_ &= target->rect();
    }
    if (rect_.isEmpty()) {
        return;
    }
    region_ = view.region & rect_;
    // QRegion keeps its rectangles in bands of rows, left to right: the rectangles of a row
    // follow one another.
    rowSpans_.assign(static_cast<size_t>(rect_.height()), {0, 0});
    for (const QRect& part : region_) {
        const QRect r = part.translated(-rect_.topLeft());
        for (int y = r.top(); y <= r.bottom(); ++y) {
            auto& [first, count] = rowSpans_[static_cast<size_t>(y)];
            if (count == 0) {
                // spans_ gains this rectangle only after the row loop, so its size is the index
                // the rectangle is about to get. Later rectangles of the same row just raise the
                // count.
                first = spans_.size();
            }
            ++count;
        }
        // QRect::right() is the last column inside, not one past it; the fill loop in add()
        // therefore adds 1.
        spans_.emplace_back(r.left(), r.right());
    }
    if (target) {
        onTarget_ = true;
        // This QImage borrows the target's pixels and row stride without owning them, so the
        // target must outlive the canvas. The non-const scanLine() first detaches the target if
        // its data is shared.
        image_ = QImage(target->scanLine(rect_.top()) + static_cast<size_t>(rect_.left()) * 4,
                        rect_.width(), rect_.height(), target->bytesPerLine(),
                        QImage::Format_ARGB32_Premultiplied);
        return;
    }
    image_ = QImage(rect_.size(), QImage::Format_ARGB32_Premultiplied);
    if (image_.isNull()) {
        return;
    }
    // A new QImage has uninitialised pixels, so the region must be zeroed before anything is
    // summed there. Pixels outside it stay undefined and rely on the painter's clip to keep them
    // off the screen.
    for (const QRect& part : region_) {
        const QRect r = part.translated(-rect_.topLeft());
        for (int y = r.top(); y <= r.bottom(); ++y) {
            std::memset(image_.scanLine(y) + static_cast<size_t>(r.left()) * sizeof(QRgb), 0,
                        static_cast<size_t>(r.width()) * sizeof(QRgb));
        }
    }
}

std::span<const std::pair<int, int>> AdditiveCanvas::spansOf(int y) const {
    const auto [first, count] = rowSpans_[static_cast<size_t>(y)];
    return std::span(spans_).subspan(first, count);
}

void AdditiveCanvas::add(const RibbonLayer& layer) {
    if (isEmpty()) {
        return;
    }
    const QTransform toCanvas = view_.toImageAt(rect_.topLeft());
    // The colour at every alpha; the values are scaled to alpha by the colour's own.
    const ReducedGrid::Tint& tint = ReducedGrid::tint(QColor(layer.color.rgb()));
    // The tint is looked up for the opaque colour, and the layer's own alpha enters here instead.
    // At full alpha, a coverage of 0.5 gives 127.5, and the added half rounds it to level 128.
    const float scale = static_cast<float>(layer.color.alphaF() * 255.0);
    QRgb* const pixels = reinterpret_cast<QRgb*>(image_.bits());
    const qsizetype stride = image_.bytesPerLine() / static_cast<qsizetype>(sizeof(QRgb));
    layer.rasterize(
        toCanvas, image_.width(), image_.height(),
        [&](int y, int x, std::span<const float> values) {
            QRgb* const line = pixels + y * stride;
            const int end = x + static_cast<int>(values.size());
            for (const auto& [left, right] : spansOf(y)) {
                // Only the overlap of the filled run and the region's span is written; when they
                // don't meet, i is not below stop and neither loop runs.
                int i = std::max(left, x);
                const int stop = std::min(right + 1, end);
                auto level = [&](int column) {
                    return static_cast<size_t>(values[static_cast<size_t>(column - x)] * scale +
                                               0.5f);
                };
#if defined(__SSE2__)
                // Four pixels at a time, each channel's sum clamped.
                for (; i + 4 <= stop; i += 4) {
                    // _mm_set_epi32 takes the highest lane first, so column i comes last to land
                    // at the lowest address.
                    const __m128i colours = _mm_set_epi32(
                        static_cast<int>(tint[level(i + 3)]), static_cast<int>(tint[level(i + 2)]),
                        static_cast<int>(tint[level(i + 1)]), static_cast<int>(tint[level(i)]));
                    auto* four = reinterpret_cast<__m128i*>(line + i);
                    _mm_storeu_si128(four, _mm_adds_epu8(_mm_loadu_si128(four), colours));
                }
#endif
                for (; i < stop; ++i) {
                    line[i] = addSaturated(line[i], tint[level(i)]);
                }
            }
        });
}

void AdditiveCanvas::add(const SummedGlows& glows) {
    if (!isEmpty()) {
        glows.addTo(image_, rect_.topLeft(), region_);
    }
}

void AdditiveCanvas::add(const DeviceSprite& sprite) {
    if (isEmpty() || !(sprite.opacity > 0)) {
        return;
    }
    // As Qt draws an image with Plus at an opacity: the clamped sum is mixed with what was there
    // by the opacity (0 ... 255, from Qt's 1/256 steps), not the sprite scaled and then added.
    // Where the sum clamps, the sprite adds less.
    const unsigned opacity =
        255u * static_cast<unsigned>(std::lround(std::min(sprite.opacity, 1.0) * 256)) >> 8;
    // The two weights add up to 255, which bounds the mix at 255 x 255. An opacity of 0.5 becomes
    // 128 of 256, then 127, leaving 128 for what was there.
    const unsigned rest = 255u - opacity;
    // (sum x opacity + before x rest) / 255, rounded as Qt rounds it; at most 255 x 255.
    auto mixed = [](unsigned v) { return (v + (v >> 8) + 128u) >> 8; };
    // The intersection keeps reads inside the sprite and writes inside the canvas; both pointers
    // below are offset from its corner.
    for (const QRect& part : region_& sprite.deviceRect()) {
        const size_t channels = static_cast<size_t>(part.width()) * 4;
        for (int y = part.top(); y <= part.bottom(); ++y) {
            const std::uint8_t* from = sprite.image.constScanLine(y - sprite.at.y()) +
                                       static_cast<size_t>(part.left() - sprite.at.x()) * 4;
            std::uint8_t* to = image_.scanLine(y - rect_.top()) +
                               static_cast<size_t>(part.left() - rect_.left()) * 4;
            size_t i = 0;
#if defined(__SSE2__)
            // Sixteen channels at a time, in 16-bit lanes.
            const __m128i opacities = _mm_set1_epi16(static_cast<short>(opacity));
            const __m128i rests = _mm_set1_epi16(static_cast<short>(rest));
            const __m128i half = _mm_set1_epi16(128);
            const __m128i zero = _mm_setzero_si128();
            // The lanes can't overflow: the largest v is 65025, and adding its high byte 254 and
            // the half 128 gives 65407, still within 16 unsigned bits.
            auto mix = [&](__m128i sum, __m128i before) {
                const __m128i v =
                    _mm_add_epi16(_mm_mullo_epi16(sum, opacities), _mm_mullo_epi16(before, rests));
                return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(v, _mm_srli_epi16(v, 8)), half),
                                      8);
            };
            for (; i + 16 <= channels; i += 16) {
                __m128i* target = reinterpret_cast<__m128i*>(to + i);
                const __m128i before = _mm_loadu_si128(target);
                const __m128i sum = _mm_adds_epu8(
                    before, _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i)));
                _mm_storeu_si128(
                    target,
                    _mm_packus_epi16(
                        mix(_mm_unpacklo_epi8(sum, zero), _mm_unpacklo_epi8(before, zero)),
                        mix(_mm_unpackhi_epi8(sum, zero), _mm_unpackhi_epi8(before, zero))));
            }
#endif
            // Handles the channels left after the blocks of sixteen, or the whole row without
            // SSE2, with the same arithmetic. The sum is clamped before mixing, as above.
            for (; i < channels; ++i) {
                const unsigned sum = std::min(unsigned{to[i]} + from[i], 255u);
                to[i] = static_cast<std::uint8_t>(mixed(sum * opacity + to[i] * rest));
            }
        }
    }
}

void AdditiveCanvas::draw(QPainter& painter) const {
    // On the painter's own image the sums are already in place, and drawing them would add them a
    // second time.
    if (isEmpty() || onTarget_) {
        return;
    }
    painter.save();
    painter.setWorldTransform(view_.deviceToWorld);
    painter.drawImage(rect_.topLeft(), image_);
    painter.restore();
}

}  // namespace vantaro
