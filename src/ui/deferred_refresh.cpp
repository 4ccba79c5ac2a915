/*
 * A zero-interval, single-shot timer turns a burst of schedule calls into one later call of the
 * stored callback.
 */
#include "ui/deferred_refresh.h"

namespace vantaro {

DeferredRefresh::DeferredRefresh(std::function<void()> refresh, QObject* parent)
    : QObject(parent), refresh_(std::move(refresh)) {
    timer_.setSingleShot(true);
    timer_.setInterval(0);
    connect(&timer_, &QTimer::timeout, this, [this] { refresh_(); });
}

void DeferredRefresh::schedule() {
    // A run that is already pending covers this call too.
    if (!timer_.isActive()) {
        timer_.start();
    }
}

}  // namespace vantaro
