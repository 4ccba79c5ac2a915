// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
// vantaro-recognize: runs the letter recogniser over strokes from a JSON file, so that anyone
// can see how their own strokes score. The file holds either an object of label to strokes
// (the handwriting file's format) or a plain array of strokes; points are [x, y] with y
// growing downward. One line per stroke: label, letter and score, or the label and "-".

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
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
    const QByteArray json = file.readAll();
    std::vector<std::pair<QString, Stroke>> labelled;
    const QJsonDocument document = QJsonDocument::fromJson(json);
    if (document.isArray()) {
        const auto strokes = GestureTemplateStore::decodeStrokes(document.array());
        if (!strokes) {
            return std::nullopt;
        }
        for (std::size_t i = 0; i < strokes->size(); ++i) {
            labelled.emplace_back(QString::number(i + 1), (*strokes)[i]);
        }
        return labelled;
    }
    const auto letters = GestureTemplateStore::decode(json);
    if (!letters) {
        return std::nullopt;
    }
    for (const auto& [label, strokes] : *letters) {
        for (const Stroke& stroke : strokes) {
            labelled.emplace_back(QString::fromStdString(label), stroke);
        }
    }
    return labelled;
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
        QStringLiteral("allowed"), QStringLiteral("Letters that may be recognised (default A-Z)."),
        QStringLiteral("LETTERS"), QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ"));
    const QCommandLineOption handwritingOption(
        QStringLiteral("handwriting"),
        QStringLiteral("A handwriting file whose samples are added to the built-in letters."),
        QStringLiteral("FILE"));
    const QCommandLineOption thresholdOption(
        QStringLiteral("threshold"),
        QStringLiteral("Also print whether the program would accept the match (score at least "
                       "%1).")
            .arg(GestureRecognizer::kAcceptanceScore));
    parser.addOptions({allowedOption, handwritingOption, thresholdOption});
    parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("Strokes to recognise."));
    parser.process(app);

    const QStringList files = parser.positionalArguments();
    if (files.size() != 1) {
        return fail(QStringLiteral("expected one FILE (see --help)"), 2);
    }

    std::set<std::string> allowed;
    for (const QChar c : parser.value(allowedOption)) {
        if (c < QLatin1Char('A') || c > QLatin1Char('Z')) {
            return fail(QStringLiteral("--allowed takes capital letters A to Z, like ABC"), 2);
        }
        allowed.insert(std::string(1, c.toLatin1()));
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
    const bool showThreshold = parser.isSet(thresholdOption);
    for (const auto& [label, stroke] : *strokes) {
        const auto match = recognizer.bestMatch(stroke, allowed);
        QString line = label;
        if (match) {
            line += QStringLiteral(" %1 %2")
                        .arg(QString::fromStdString(match->letter))
                        .arg(match->score, 0, 'f', 4);
        } else {
            line += QStringLiteral(" -");
        }
        if (showThreshold) {
            const bool accepted = match && match->score >= GestureRecognizer::kAcceptanceScore;
            line += accepted ? QStringLiteral(" accepted") : QStringLiteral(" rejected");
        }
        std::printf("%s\n", qPrintable(line));
    }
    return 0;
}
