// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

#include <cstdint>
#include <vector>

#include "common/point.h"

namespace vantaro {

// Fixed-capacity ring of the smoothed pointer samples of the last moments, newest first.
// Logical index 0 is the newest sample; logical index i lives in slot (head + i) % capacity.
class PointHistory {
public:
    static constexpr std::int64_t kWorkingCapacity = 192;

    void insertNewest(Point point, double time, double lifetime);

    Point point(std::int64_t i) const { return storage_[slot(i)]; }
    double time(std::int64_t i) const { return times_[slot(i)]; }
    double lifetime(std::int64_t i) const { return lifetimes_[slot(i)]; }

    // Fade factor at a fractional logical index: 1 for a fresh sample, 0 once it has lived
    // its lifetime. Requires count() >= 1.
    double opacity(double index, double now) const;
    bool isExpired(double now) const;
    // Cuts the tail so that the path from the newest sample measures at most `maximumDistance`.
    void trim(double maximumDistance);
    void resize(std::int64_t n);
    // Forgets every sample; capacity and storage stay.
    void clear() { head_ = count_ = 0; }

    std::int64_t head() const { return head_; }
    std::int64_t count() const { return count_; }
    std::int64_t capacity() const { return capacity_; }

private:
    std::int64_t slot(std::int64_t i) const {
        const std::int64_t s = head_ + i;
        return s < capacity_ ? s : s % capacity_;  // the division only when wrapping
    }

    std::vector<Point> storage_;
    std::vector<double> times_;
    std::vector<double> lifetimes_;
    std::int64_t head_ = 0;
    std::int64_t count_ = 0;
    std::int64_t capacity_ = 0;
};

}  // namespace vantaro
