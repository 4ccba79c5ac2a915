// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "trail/spark.h"

#include <cmath>

namespace vantaro {

std::uint64_t SecureSparkRandom::next() {
    return std::uniform_int_distribution<std::uint64_t>(0, kMaximum)(device_);
}

namespace Sparks {

double scatter(std::uint64_t draw) {
    if (draw >= SparkRandom::kMaximum) {
        return 1.5;
    }
    // Maps the draw evenly onto the range from -1.5: 0 gives -1.5 and 2^52 gives 0.5 * 3 - 1.5 =
    // 0.
    return std::ldexp(static_cast<double>(draw), -53) * 3.0 - 1.5;
}

bool emitSpark(std::vector<Spark>& particles, bool pointerMoved, bool sparksEnabled, Point delta,
               Point head, SparkRandom& random) {
    if (!pointerMoved || !sparksEnabled || std::hypot(delta.x, delta.y) <= 2.0 ||
        particles.size() > kEmissionLimit) {
        return false;
    }
    // Rejected calls use up no random numbers; accepted ones draw x, then y.
    const double jx = scatter(random.next());
    const double jy = scatter(random.next());
    // A pointer step of (40, 0) gives a velocity of (2, 0) plus the scatter.
    particles.push_back({head, delta * 0.05 + Point{jx, jy}, 1.0});
    return true;
}

void advance(std::vector<Spark>& particles, double k) {
    // Runs backwards so that erasing a spark shifts only those already advanced. At k = 1 a new
    // spark is gone on the 29th call.
    for (size_t i = particles.size(); i-- > 0;) {
        Spark& spark = particles[i];
        spark.position = spark.position + spark.velocity * k;
        spark.life -= 0.035 * k;
        if (spark.life <= 0) {
            particles.erase(particles.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
}

}  // namespace Sparks
}  // namespace vantaro
