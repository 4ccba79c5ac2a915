// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <QString>
#include <optional>
#include <utility>
#include <vector>

#include "gestures/gesture_recognizer.h"

namespace vantaro {

// The user's handwriting samples in one JSON file: an object of letter to strokes, a stroke an
// array of [x, y] points, e.g. {"L":[[[40,-90],[40,-10]]]}. Loading never writes; a file that
// cannot be read or decoded loads as no samples and stays as it is until the next save.
class GestureTemplateStore {
public:
    // Beyond any real handwriting (three samples per letter of a few hundred points each): a
    // file past these bounds is unreadable, so that a huge one cannot stall the program.
    static constexpr qint64 maximumFileBytes = 2 * 1024 * 1024;
    static constexpr std::size_t maximumSamplesPerLetter = 9;
    static constexpr std::size_t maximumPointsPerStroke = 4096;

    // $XDG_DATA_HOME/Vantaro/handwriting.json (~/.local/share by default); empty when the
    // system names no data folder.
    static QString defaultPath();

    // An empty path stores nothing: load() gives no samples and save() does nothing.
    explicit GestureTemplateStore(QString path = defaultPath()) : path_(std::move(path)) {}

    const QString& path() const { return path_; }

    LetterStrokes load() const;
    // Replaces the whole file atomically; failures are ignored.
    void save(const LetterStrokes& strokes) const;

    // The whole document, or nothing when it is not an object of arrays of strokes, keyed by
    // capital letters A-Z, within the bounds above. A point that is not exactly two numbers is
    // left out of its stroke.
    static std::optional<LetterStrokes> decode(const QByteArray& json);
    // An array of strokes, under the same rules.
    static std::optional<std::vector<Stroke>> decodeStrokes(const QJsonValue& value);
    // One stroke, an array of at most `maximumPointsPerStroke` points, under the same rules.
    static std::optional<Stroke> decodeStroke(const QJsonValue& value);
    // Compact JSON, every number read back to the same double (negative zero reads back as
    // zero); nothing when a coordinate is not finite, which JSON cannot hold.
    static std::optional<QByteArray> encode(const LetterStrokes& strokes);

private:
    QString path_;
};

}  // namespace vantaro
