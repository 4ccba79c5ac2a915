// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

#include "gestures/gesture_recognizer.h"

namespace vantaro {

// The built-in ways of writing every capital, in the unit square (x right, y down), several per
// letter. GestureRecognizer::builtInStrokes() holds the one copy the program uses.
LetterStrokes makeBuiltInLetterStrokes();
// Built-in strokes that are no capital (lower-case letters and digits that the capitals' strokes
// would take for a letter), in the same square. GestureRecognizer::builtInLookAlikes() holds the
// one copy the program uses.
std::vector<Stroke> makeBuiltInLookAlikeStrokes();

}  // namespace vantaro
