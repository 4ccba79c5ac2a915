// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
// Counts the frames drawn on the trail overlays from outside the program: watches the top-level
// windows named "Vantaro trail" (found when they are mapped, so overlays built later are watched
// too) and counts the X Damage reports on them. One frame reaches the server as one or more
// image uploads made at the same server time, so reports on a window are counted once per
// server timestamp.
//
// Each line read on standard input is answered on standard output with
// "frames=<total> overlays=<watched now>"; the probe quits at the end of its input and fails
// when the display goes away.
#include <poll.h>
#include <unistd.h>
#include <xcb/damage.h>
#include <xcb/xcb.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>

namespace {

constexpr char kOverlayName[] = "Vantaro trail";

class TrailFrameCounter {
public:
    TrailFrameCounter(xcb_connection_t* connection, xcb_window_t root)
        : connection_(connection), root_(root) {
        damageEvent_ =
            xcb_get_extension_data(connection_, &xcb_damage_id)->first_event + XCB_DAMAGE_NOTIFY;
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(connection_, root_, XCB_CW_EVENT_MASK, &mask);
        std::unique_ptr<xcb_query_tree_reply_t, decltype(&free)> tree(
            xcb_query_tree_reply(connection_, xcb_query_tree(connection_, root_), nullptr), free);
        if (!tree)
            return;
        const xcb_window_t* children = xcb_query_tree_children(tree.get());
        for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i)
            watchIfOverlay(children[i]);
        xcb_flush(connection_);
    }

    void handle(const xcb_generic_event_t* event) {
        const uint8_t type = event->response_type & 0x7f;
        if (type == damageEvent_) {
            const auto* damage = reinterpret_cast<const xcb_damage_notify_event_t*>(event);
            auto watched = watched_.find(damage->drawable);
            if (watched != watched_.end() && watched->second != damage->timestamp) {
                watched->second = damage->timestamp;
                ++frames_;
            }
        } else if (type == XCB_MAP_NOTIFY) {
            const auto* map = reinterpret_cast<const xcb_map_notify_event_t*>(event);
            if (map->event == root_)
                watchIfOverlay(map->window);
        } else if (type == XCB_DESTROY_NOTIFY) {
            // The server frees a window's damage object with the window.
            watched_.erase(reinterpret_cast<const xcb_destroy_notify_event_t*>(event)->window);
        }
    }

    std::int64_t frames() const { return frames_; }
    std::size_t overlays() const { return watched_.size(); }

private:
    void watchIfOverlay(xcb_window_t window) {
        if (watched_.count(window) || name(window) != kOverlayName)
            return;
        xcb_damage_create(connection_, xcb_generate_id(connection_), window,
                          XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
        watched_.emplace(window, XCB_CURRENT_TIME);
    }

    std::string name(xcb_window_t window) {
        std::unique_ptr<xcb_get_property_reply_t, decltype(&free)> reply(
            xcb_get_property_reply(connection_,
                                   xcb_get_property(connection_, 0, window, XCB_ATOM_WM_NAME,
                                                    XCB_GET_PROPERTY_TYPE_ANY, 0, 64),
                                   nullptr),
            free);
        if (!reply || reply->format != 8)
            return {};
        return std::string(static_cast<const char*>(xcb_get_property_value(reply.get())),
                           xcb_get_property_value_length(reply.get()));
    }

    xcb_connection_t* connection_;
    xcb_window_t root_;
    uint8_t damageEvent_ = 0;
    // The server time of the last counted report, per watched window.
    std::map<xcb_window_t, xcb_timestamp_t> watched_;
    std::int64_t frames_ = 0;
};

// Answers every line waiting on standard input; false at the end of the input.
bool answerQueries(const TrailFrameCounter& counter) {
    char buffer[256];
    const ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer);
    if (n <= 0)
        return false;
    for (ssize_t i = 0; i < n; ++i) {
        if (buffer[i] == '\n')
            std::printf("frames=%lld overlays=%zu\n", static_cast<long long>(counter.frames()),
                        counter.overlays());
    }
    std::fflush(stdout);
    return true;
}

}  // namespace

int main() {
    int screenNumber = 0;
    xcb_connection_t* connection = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(connection))
        return 1;
    std::unique_ptr<xcb_damage_query_version_reply_t, decltype(&free)> version(
        xcb_damage_query_version_reply(connection, xcb_damage_query_version(connection, 1, 1),
                                       nullptr),
        free);
    if (!version)
        return 1;
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; i < screenNumber; ++i)
        xcb_screen_next(&screens);
    TrailFrameCounter counter(connection, screens.data->root);

    pollfd watched[2] = {{STDIN_FILENO, POLLIN, 0},
                         {xcb_get_file_descriptor(connection), POLLIN, 0}};
    for (;;) {
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
            counter.handle(event);
            free(event);
        }
        xcb_flush(connection);
        if (xcb_connection_has_error(connection))
            return 1;
        if (poll(watched, 2, -1) < 0)
            return 1;
        if (watched[0].revents && !answerQueries(counter))
            return 0;
    }
}
