// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

#include <QPointF>
#include <vector>

namespace vantaro::e2e {

// A P in one stroke, in global logical pixels with y down: down the stem, back up it and
// round the bowl.
inline const std::vector<QPointF> kLetterP = {
    {206, 163}, {200, 430}, {200, 271}, {212, 181}, {224, 154}, {269, 130}, {293, 136},
    {314, 154}, {326, 181}, {323, 211}, {290, 256}, {263, 271}, {212, 274}};

}  // namespace vantaro::e2e
