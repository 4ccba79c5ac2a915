// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

#include "gestures/gesture_recognizer.h"

namespace vantaro {

// The built-in ways of writing every capital, in the unit square (x right, y down), several per
// letter. GestureRecognizer::builtInStrokes() holds the one copy the program uses.
LetterStrokes makeBuiltInLetterStrokes();

}  // namespace vantaro
