// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
// Any run of pointer reports gives strokes that keep the rules: the modifier tap is spoiled at
// most once per stroke and before the stroke ends; a finished stroke got under way, is short
// enough in time and samples, and holds only finite positions at least a step apart.
#include <cmath>
#include <cstdint>
#include <cstring>

#include "common/modifier_mask.h"
#include "gestures/stroke_capture.h"
#include "gestures/stroke_limits.h"

using namespace vantaro;

namespace {

void check(bool condition) {
    if (!condition)
        __builtin_trap();
}

void checkStroke(const std::vector<StrokeCapture::Sample>& stroke) {
    check(stroke.size() >= 2 && stroke.size() <= StrokeCapture::kMaximumSamples);
    double length = 0;
    for (std::size_t i = 0; i < stroke.size(); ++i) {
        const Point p = stroke[i].position;
        check(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(stroke[i].time));
        if (i > 0) {
            const double step = distance(stroke[i - 1].position, p);
            check(step >= StrokeLimits::minimumStep);
            length += step;
        }
    }
    check(length > StrokeLimits::activeLength);
    check(stroke.back().time - stroke.front().time <= StrokeLimits::maximumDuration);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1)
        return 0;
    StrokeCapture capture;
    // The first byte picks the gesture modifier: one of the four, none, or a stray mask.
    static constexpr std::uint64_t kChoices[] = {
        ModifierMask::option,  ModifierMask::command, ModifierMask::control, ModifierMask::shift, 0,
        ModifierMask::relevant};
    capture.setGestureModifier(kChoices[data[0] % 6]);
    ++data;
    --size;

    // Eight bytes a report: kind and button, modifiers (four bits from Shift up, and beyond),
    // x and y as 16-bit numbers, and a 16-bit time step in milliseconds whose top bit goes back.
    constexpr std::size_t kRecord = 8;
    double time = 1000;
    bool spoiled = false;
    for (; size >= kRecord; data += kRecord, size -= kRecord) {
        std::int16_t x = 0, y = 0;
        std::uint16_t dt = 0;
        std::memcpy(&x, data + 2, 2);
        std::memcpy(&y, data + 4, 2);
        std::memcpy(&dt, data + 6, 2);
        time += (dt & 0x8000 ? -1.0 : 1.0) * (dt & 0x7fff) / 1000.0;
        PointerReport report;
        report.kind = static_cast<PointerReport::Kind>(data[0] % 3);
        report.anyButtonPressed = (data[0] & 0x80) != 0;
        report.modifiers = std::uint64_t(data[1]) << 17;
        report.position = {x / 4.0, y / 4.0};
        report.time = (data[0] & 0x40) ? NAN : time;
        if ((data[0] & 0x30) == 0x30)
            capture.cancel();
        const StrokeCapture::Update u = capture.report(report);
        check(!(u.spoilModifierTap && spoiled));
        spoiled = spoiled || u.spoilModifierTap;
        check(!u.spoilModifierTap || capture.isUnderWay());
        if (u.finished) {
            check(spoiled);
            checkStroke(*u.finished);
        }
        if (!capture.isUnderWay())
            spoiled = false;
    }
    return 0;
}
