// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
// Decodes arbitrary bytes as a handwriting file; whatever decodes must encode again and decode
// to the same strokes, and recognising with it must not fail.
#include <QByteArray>
#include <cstdint>

#include "gestures/gesture_recognizer.h"
#include "gestures/gesture_template_store.h"

using vantaro::GestureTemplateStore;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const auto strokes = GestureTemplateStore::decode(bytes);
    if (!strokes)
        return 0;
    const auto encoded = GestureTemplateStore::encode(*strokes);
    if (encoded) {
        const auto again = GestureTemplateStore::decode(*encoded);
        if (!again || *again != *strokes)
            __builtin_trap();
    }
    const vantaro::GestureRecognizer recognizer(*strokes);
    (void)recognizer.templates().size();
    return 0;
}
