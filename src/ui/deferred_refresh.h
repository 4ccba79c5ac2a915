#pragma once

#include <QObject>
#include <QTimer>
#include <functional>

namespace vantaro {

// Re-reads a view's shared objects after they change. The shared objects announce a change
// before it is made, so the refresh runs on the next turn of the event loop, once for any
// number of announcements in between.
class DeferredRefresh : public QObject {
    Q_OBJECT

public:
    DeferredRefresh(std::function<void()> refresh, QObject* parent);

    template <typename Sender, typename Signal>
    void watch(Sender* sender, Signal signal) {
        connect(sender, signal, this, &DeferredRefresh::schedule);
    }
    void schedule();

private:
    std::function<void()> refresh_;
    QTimer timer_;
};

}  // namespace vantaro
