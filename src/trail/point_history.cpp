// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "trail/point_history.h"

#include <algorithm>

namespace vantaro {

// Keeps samples in three parallel vectors that share one head, count and capacity, so a slot means
// the same sample in each. Inserting moves the head back one slot and, once the ring is full,
// overwrites the oldest sample. Resizing lays the ring out straight again, while trimming moves
// the last kept sample and lowers the count.
void PointHistory::insertNewest(Point point, double time, double lifetime) {
    // A new history has capacity 0; allocating first keeps the modulo below from dividing by zero.
    if (capacity_ != kWorkingCapacity) {
        resize(kWorkingCapacity);
    }
    // Adding capacity_ - 1 steps back without going negative: from head 0 of 192 the new head is
    // 191.
    const std::int64_t newHead = count_ == 0 ? 0 : (head_ + capacity_ - 1) % capacity_;
    storage_[newHead] = point;
    times_[newHead] = time;
    lifetimes_[newHead] = lifetime;
    head_ = newHead;
    count_ = std::min(capacity_, count_ + 1);
}

void PointHistory::resize(std::int64_t n) {
    const std::int64_t keep = std::min(count_, n);
    std::vector<Point> points(static_cast<size_t>(n));
    std::vector<double> times(static_cast<size_t>(n), 0.0);
    std::vector<double> lifetimes(static_cast<size_t>(n), 0.0);
    for (std::int64_t i = 0; i < keep; ++i) {
        // The accessors still use the old head_ and capacity_, so the members may be replaced only
        // after this loop. When shrinking, the newest n samples survive.
        points[i] = point(i);
        times[i] = time(i);
        lifetimes[i] = lifetime(i);
    }
    storage_ = std::move(points);
    times_ = std::move(times);
    lifetimes_ = std::move(lifetimes);
    capacity_ = n;
    head_ = 0;
    count_ = keep;
}

bool PointHistory::isExpired(double now) const {
    // Lifetimes belong to single samples, so an older one may outlast a newer one and the search
    // can't stop at the newest. An empty history counts as expired.
    for (std::int64_t i = 0; i < count_; ++i) {
        if (now - time(i) < lifetime(i)) {
            return false;
        }
    }
    return true;
}

double PointHistory::opacity(double index, double now) const {
    const std::int64_t last = count_ - 1;
    const std::int64_t lo = std::min(last, static_cast<std::int64_t>(index));
    const std::int64_t hi = std::min(last, lo + 1);
    const double f = index - static_cast<double>(lo);
    const double t = time(lo) + (time(hi) - time(lo)) * f;
    const double life = lifetime(lo) + (lifetime(hi) - lifetime(lo)) * f;
    // The lower bound on the lifetime avoids a division by zero.
    const double a = std::clamp((now - t) / std::max(life, 0.001), 0.0, 1.0);
    return 1.0 - (3.0 - 2.0 * a) * a * a;
}

void PointHistory::trim(double maximumDistance) {
    // Written as a negation so that NaN also leaves the path uncut.
    if (count_ <= 1 || !(maximumDistance > 0.0)) {
        return;
    }
    double acc = 0.0;
    for (std::int64_t i = 1; i < count_; ++i) {
        const Point prev = point(i - 1);
        const Point cur = point(i);
        const double seg = distance(prev, cur);
        if (acc + seg > maximumDistance) {
            // The cut falls inside this segment: with a maximum of 10, 8 already covered and a
            // segment of 4, f is 0.5. The older end moves to that spot, with time and lifetime
            // interpolated alike.
            const double f = seg > 0.0 ? (maximumDistance - acc) / seg : 0.0;
            const std::int64_t s = slot(i);
            storage_[s] = prev + (cur - prev) * f;
            times_[s] = time(i - 1) + (time(i) - time(i - 1)) * f;
            lifetimes_[s] = lifetime(i - 1) + (lifetime(i) - lifetime(i - 1)) * f;
            count_ = i + 1;
            return;
        }
        acc += seg;
    }
}

}  // namespace vantaro
