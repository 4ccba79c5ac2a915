// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

#include <chrono>
#include <memory>

#include "platform/pointer_query.h"

namespace vantaro {

class XcbConnection;

// One xcb_query_pointer on the root window: position, modifiers and buttons in one round trip,
// the position converted to the program's frame. The query has a connection of its own, so a
// round trip wakes only the calling thread, not Qt's event reader as well. Queries less than a
// millisecond apart (the views of all screens polling on one timer tick) share one round trip.
class X11PointerQuery final : public PointerQuery {
public:
    X11PointerQuery();
    ~X11PointerQuery() override;
    PointerSnapshot query() override;

private:
    PointerSnapshot ask();

    std::unique_ptr<XcbConnection> x_;
    PointerSnapshot last_;
    std::chrono::steady_clock::time_point lastAskedAt_;
};

}  // namespace vantaro
