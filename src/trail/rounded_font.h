// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

#include <QFont>

namespace vantaro {

// A rounded, regular-weight sans-serif font of `pixelSize` points: the first installed of a
// short list of rounded families, else the default sans-serif.
QFont roundedFont(int pixelSize);

}  // namespace vantaro
