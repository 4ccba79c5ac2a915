// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "gestures/gesture_template_store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QStandardPaths>
#include <cmath>

#include "platform/regular_file.h"

namespace vantaro {

// Keeps handwriting samples as one compact JSON file, an object from letter to strokes, each
// stroke an array of [x, y] pairs. Loading reads the file and decodes it from the outside in,
// letters, then strokes, then points; a failure at any depth passes up as nullopt and rejects the
// whole document. Saving encodes everything first and touches the disk only once that has
// succeeded. The codec functions use no member state, and an empty path makes loading yield no
// samples and saving do nothing.
QString GestureTemplateStore::defaultPath() {
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (data.isEmpty()) {
        return {};
    }
    return data + QStringLiteral("/Vantaro/handwriting.json");
}

LetterStrokes GestureTemplateStore::load() const {
    if (path_.isEmpty()) {
        return {};
    }
    // Only a regular file: opening a FIFO or a device would block or read without end.
    const std::optional<QByteArray> json = readRegularFile(path_, maximumFileBytes);
    if (!json) {
        return {};
    }
    // A file that fails to decode gives the same result as an absent one: no samples, with no
    // error reported to the caller.
    return decode(*json).value_or(LetterStrokes{});
}

void GestureTemplateStore::save(const LetterStrokes& strokes) const {
    if (path_.isEmpty()) {
        return;
    }
    // Encoding comes before any file is opened, so samples that cannot be written leave the
    // previous file as it was.
    const std::optional<QByteArray> json = encode(strokes);
    if (!json) {
        return;
    }
    // QSaveFile does not create missing directories, so on a first save the open below would fail
    // without this.
    QDir().mkpath(QFileInfo(path_).absolutePath());
    QSaveFile file(path_);
    // The data goes to a temporary file that replaces the old one only on commit; after a short
    // write it is discarded and the old file stays.
    if (file.open(QIODevice::WriteOnly) && file.write(*json) == json->size()) {
        file.commit();
    }
}

// For example, {"A":[[[0,0],[1,2]]]} gives "A" one stroke of two points, while a further key "a"
// or "AB" would make the result nullopt. {"A":[]} is accepted and keeps "A" with no strokes.
std::optional<LetterStrokes> GestureTemplateStore::decode(const QByteArray& json) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        return std::nullopt;
    }
    LetterStrokes letters;
    const QJsonObject object = document.object();
    for (auto it = object.begin(); it != object.end(); ++it) {
        const QString letter = it.key();
        if (letter.size() != 1 || letter[0] < u'A' || letter[0] > u'Z') {
            return std::nullopt;
        }
        std::optional<std::vector<Stroke>> strokes = decodeStrokes(it.value());
        if (!strokes) {
            return std::nullopt;
        }
        letters[it.key().toStdString()] = std::move(*strokes);
    }
    return letters;
}

std::optional<std::vector<Stroke>> GestureTemplateStore::decodeStrokes(const QJsonValue& value) {
    if (!value.isArray()) {
        return std::nullopt;
    }
    const QJsonArray samples = value.toArray();
    // Checked before any stroke is decoded; exactly the maximum still passes.
    if (std::size_t(samples.size()) > maximumSamplesPerLetter) {
        return std::nullopt;
    }
    std::vector<Stroke> strokes;
    for (const QJsonValue& strokeValue : samples) {
        std::optional<Stroke> stroke = decodeStroke(strokeValue);
        if (!stroke) {
            return std::nullopt;
        }
        strokes.push_back(std::move(*stroke));
    }
    return strokes;
}

std::optional<Stroke> GestureTemplateStore::decodeStroke(const QJsonValue& value) {
    if (!value.isArray() || std::size_t(value.toArray().size()) > maximumPointsPerStroke) {
        return std::nullopt;
    }
    Stroke stroke;
    for (const QJsonValue& pointValue : value.toArray()) {
        if (!pointValue.isArray()) {
            return std::nullopt;
        }
        const QJsonArray numbers = pointValue.toArray();
        for (const QJsonValue& number : numbers) {
            if (!number.isDouble()) {
                return std::nullopt;
            }
        }
        // An array of numbers that is not a pair, such as [1,2,3], is skipped and the stroke goes
        // on without it, whereas [1,"2"] has already rejected everything above.
        if (numbers.size() == 2) {
            stroke.push_back({numbers[0].toDouble(), numbers[1].toDouble()});
        }
    }
    return stroke;
}

std::optional<QByteArray> GestureTemplateStore::encode(const LetterStrokes& strokes) {
    QJsonObject object;
    for (const auto& [letter, letterStrokes] : strokes) {
        QJsonArray strokesArray;
        for (const Stroke& stroke : letterStrokes) {
            QJsonArray points;
            for (const Point& p : stroke) {
                // JSON has no infinities or NaN; written as null they would spoil the whole file.
                if (!std::isfinite(p.x) || !std::isfinite(p.y)) {
                    return std::nullopt;
                }
                points.append(QJsonArray{p.x, p.y});
            }
            strokesArray.append(points);
        }
        object.insert(QString::fromStdString(letter), strokesArray);
    }
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

}  // namespace vantaro
