// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
// vantaro-recognize: runs the letter recogniser over strokes from a JSON file, so that anyone
// can see how their own strokes score. The file holds either an object of label to strokes
// (the handwriting file's format, with any labels and any number of strokes) or a plain array
// of strokes; points are [x, y] with y growing downward. One line per stroke: label, letter
// and score; the label, "-" and the score when a stroke that is no capital (a look-alike)
// scores best; or the label and "-" when nothing matches.

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstdio>
#include <utility>

#include "gestures/gesture_recognizer.h"
#include "gestures/gesture_template_store.h"

namespace {

using vantaro::GestureRecognizer;
using vantaro::GestureTemplateStore;
using vantaro::Stroke;

// Exit status 2 for a wrong command line, 1 for a file that cannot be used.
int fail(const QString& message, int status) {
    std::fprintf(stderr, "vantaro-recognize: %s\n", qPrintable(message));
    return status;
}

// Labelled strokes in file order: an object's member names, or 1, 2, ... for an array.
std::optional<std::vector<std::pair<QString, Stroke>>> readStrokes(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
    std::vector<std::pair<QString, QJsonValue>> values;
    if (document.isArray()) {
        const QJsonArray array = document.array();
        for (qsizetype i = 0; i < array.size(); ++i) {
            values.emplace_back(QString::number(i + 1), array[i]);
        }
    } else if (document.isObject()) {
        const QJsonObject object = document.object();
        for (auto it = object.begin(); it != object.end(); ++it) {
            if (!it.value().isArray()) {
                return std::nullopt;
            }
            for (const QJsonValue& value : it.value().toArray()) {
                values.emplace_back(it.key(), value);
            }
        }
    } else {
        return std::nullopt;
    }
    std::vector<std::pair<QString, Stroke>> labelled;
    labelled.reserve(values.size());
    for (const auto& [label, value] : values) {
        std::optional<Stroke> stroke = GestureTemplateStore::decodeStroke(value);
        if (!stroke) {
            return std::nullopt;
        }
        labelled.emplace_back(label, std::move(*stroke));
    }
    return labelled;
}

// The letters of `value`, or nothing when it holds anything but capitals A to Z.
std::optional<std::set<std::string>> capitals(const QString& value) {
    std::set<std::string> letters;
    for (const QChar c : value) {
        if (c < QLatin1Char('A') || c > QLatin1Char('Z')) {
            return std::nullopt;
        }
        letters.insert(std::string(1, c.toLatin1()));
    }
    return letters;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("vantaro-recognize"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Recognises each stroke of FILE and prints its label, the letter and the score "
        "(-1 to 1), or \"-\" when nothing matches."));
    parser.addHelpOption();
    const QCommandLineOption allowedOption(
        QStringLiteral("allowed"),
        QStringLiteral("Letters that may be recognised (default: every letter and the strokes "
                       "that are no letter compete, as in the program)."),
        QStringLiteral("LETTERS"));
    const QCommandLineOption handwritingOption(
        QStringLiteral("handwriting"),
        QStringLiteral("A handwriting file whose samples are added to the built-in letters."),
        QStringLiteral("FILE"));
    const QCommandLineOption thresholdOption(
        QStringLiteral("threshold"),
        QStringLiteral("Also print whether the program would accept the match (score at least "
                       "%1).")
            .arg(GestureRecognizer::kAcceptanceScore));
    const QCommandLineOption boundOption(
        QStringLiteral("bound"),
        QStringLiteral("Also print \"acts\" when the program would run the letter's action with "
                       "only these letters bound (like CFMNPSTW), \"ignored\" when not."),
        QStringLiteral("LETTERS"));
    parser.addOptions({allowedOption, handwritingOption, thresholdOption, boundOption});
    parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("Strokes to recognise."));
    parser.process(app);

    const QStringList files = parser.positionalArguments();
    if (files.size() != 1) {
        return fail(QStringLiteral("expected one FILE (see --help)"), 2);
    }

    const std::optional<std::set<std::string>> allowed = capitals(parser.value(allowedOption));
    if (!allowed) {
        return fail(QStringLiteral("--allowed takes capital letters A to Z, like ABC"), 2);
    }
    const std::optional<std::set<std::string>> bound = capitals(parser.value(boundOption));
    if (!bound) {
        return fail(QStringLiteral("--bound takes capital letters A to Z, like CFMNPSTW"), 2);
    }

    vantaro::LetterStrokes userStrokes;
    if (parser.isSet(handwritingOption)) {
        const QString handwriting = parser.value(handwritingOption);
        if (!QFileInfo::exists(handwriting)) {
            return fail(QStringLiteral("no handwriting file %1").arg(handwriting), 1);
        }
        // An unreadable handwriting file adds nothing, as in the program.
        userStrokes = GestureTemplateStore(handwriting).load();
    }

    const auto strokes = readStrokes(files.front());
    if (!strokes) {
        return fail(QStringLiteral("cannot read strokes from %1").arg(files.front()), 1);
    }

    const GestureRecognizer recognizer(userStrokes);
    const bool everyLetter = !parser.isSet(allowedOption);
    const bool showThreshold = parser.isSet(thresholdOption);
    const bool showActs = parser.isSet(boundOption);
    for (const auto& [label, stroke] : *strokes) {
        const auto match =
            everyLetter ? recognizer.bestMatch(stroke) : recognizer.bestMatch(stroke, *allowed);
        QString line = label;
        if (match) {
            line += QStringLiteral(" %1 %2")
                        .arg(match->letter.empty() ? QStringLiteral("-")
                                                   : QString::fromStdString(match->letter))
                        .arg(match->score, 0, 'f', 4);
        } else {
            line += QStringLiteral(" -");
        }
        if (showThreshold) {
            const bool accepted = match && !match->letter.empty() &&
                                  match->score >= GestureRecognizer::kAcceptanceScore;
            line += accepted ? QStringLiteral(" accepted") : QStringLiteral(" rejected");
        }
        if (showActs) {
            line += GestureRecognizer::acts(match, *bound) ? QStringLiteral(" acts")
                                                           : QStringLiteral(" ignored");
        }
        std::printf("%s\n", qPrintable(line));
    }
    return 0;
}
