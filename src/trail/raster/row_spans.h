// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

#include <algorithm>
#include <utility>
#include <vector>

namespace vantaro {

// The part of each row of a width x height grid that something was written to: from the first
// to the last column touched (first > last for an untouched row). Lets passes over a grid that
// is mostly empty visit only what was touched.
class RowSpans {
public:
    RowSpans() = default;
    // Every row untouched.
    RowSpans(int width, int height) { reset(width, height); }

    // Every row of a width x height grid untouched, reusing the storage.
    void reset(int width, int height) {
        width_ = std::max(width, 0);
        rows_.assign(static_cast<size_t>(std::max(height, 0)), kNone);
    }

    // Every column of every row.
    static RowSpans whole(int width, int height) {
        RowSpans spans(width, height);
        std::fill(spans.rows_.begin(), spans.rows_.end(), std::pair{0, spans.width_ - 1});
        return spans;
    }

    // Marks columns first ... last of rows top ... bottom, clipped to the grid.
    void add(int top, int bottom, int first, int last) {
        first = std::max(first, 0);
        last = std::min(last, width_ - 1);
        if (first > last) {
            return;
        }
        const int end = std::min(bottom, static_cast<int>(rows_.size()) - 1);
        for (int y = std::max(top, 0); y <= end; ++y) {
            auto& row = rows_[static_cast<size_t>(y)];
            row = {std::min(row.first, first), std::max(row.second, last)};
        }
    }
    void add(const RowSpans& other) {
        for (size_t y = 0; y < std::min(rows_.size(), other.rows_.size()); ++y) {
            const auto& span = other.rows_[y];
            if (span.first <= span.second) {
                add(static_cast<int>(y), static_cast<int>(y), span.first, span.second);
            }
        }
    }

    // Row y's first and last touched column (first > last for none).
    std::pair<int, int> span(int y) const { return rows_[static_cast<size_t>(y)]; }

    // Calls visit(y, first, last) for every touched row, top to bottom.
    template <typename Visit>
    void forEach(Visit&& visit) const {
        for (size_t y = 0; y < rows_.size(); ++y) {
            if (rows_[y].first <= rows_[y].second) {
                visit(static_cast<int>(y), rows_[y].first, rows_[y].second);
            }
        }
    }

private:
    static constexpr std::pair<int, int> kNone{1 << 30, -1};

    int width_ = 0;
    std::vector<std::pair<int, int>> rows_;
};

}  // namespace vantaro
