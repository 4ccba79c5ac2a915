// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "trail/render_preview_command.h"

#include <QApplication>
#include <QImage>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTextStream>

#include "settings/app_state.h"
#include "settings/settings_store.h"
#include "trail/trail_preview_view.h"

namespace vantaro {

namespace {

constexpr int kMaximumSide = 8192;
const QSize kDefaultSize(348, 110);

struct Request {
    QString file;
    QSize size = kDefaultSize;
};

// Whole numbers from 1 to kMaximumSide, as "WxH".
std::optional<QSize> parseSize(const QString& text) {
    // At most five digits a side keep toInt() far from overflow; the range itself is checked after
    // the match.
    static const QRegularExpression pattern(QStringLiteral("^([0-9]{1,5})[xX]([0-9]{1,5})$"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch()) {
        return std::nullopt;
    }
    const int width = match.captured(1).toInt();
    const int height = match.captured(2).toInt();
    // "0x110" and "9000x100" both match the pattern and are turned away here.
    if (width < 1 || height < 1 || width > kMaximumSide || height > kMaximumSide) {
        return std::nullopt;
    }
    return QSize(width, height);
}

// Every failure of the command ends here: one line on stderr and exit code 2.
int fail(const QString& message) {
    QTextStream(stderr) << "vantaro: " << message << '\n';
    return 2;
}

}  // namespace

// The arguments are checked before any Qt application is built, so a mistyped command line fails
// without loading settings or touching the output file.
int runRenderPreviewCommand(const QString& file, const std::optional<QString>& size,
                            const QStringList& otherArguments, int argc, char** argv) {
    if (!otherArguments.isEmpty()) {
        return fail(
            QStringLiteral("unknown argument \"%1\"; usage: vantaro --render-preview FILE.png "
                           "[--size WxH]")
                .arg(otherArguments.first()));
    }
    Request request;
    request.file = file;
    // Without --size the request keeps kDefaultSize.
    if (size) {
        const std::optional<QSize> parsed = parseSize(*size);
        if (!parsed) {
            return fail(QStringLiteral(
                            "--size expects WIDTHxHEIGHT, whole numbers from 1 to %1, not \"%2\"")
                            .arg(kMaximumSide)
                            .arg(*size));
        }
        request.size = *parsed;
    }
    if (request.file.isEmpty()) {
        return fail(QStringLiteral("--render-preview needs a file name"));
    }

    // Drawing into an image needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The platform plugin is chosen while this constructor runs, so QT_QPA_PLATFORM has to be set
    // before it.
    QApplication app(argc, argv);
    FileSettingsStore store;
    AppState state(store);
    TrailPreviewView view(state);
    const QImage image = view.renderImage(request.size);

    // QSaveFile writes to a temporary file and puts it in place only on commit(), so a failed run
    // leaves an existing picture as it was.
    QSaveFile picture(request.file);
    // The order matters: each step runs only if the one before it succeeded, and an uncommitted
    // file is discarded by the destructor.
    if (!picture.open(QIODevice::WriteOnly) || !image.save(&picture, "PNG") || !picture.commit()) {
        return fail(
            QStringLiteral("could not write \"%1\": %2").arg(request.file, picture.errorString()));
    }
    return 0;
}

}  // namespace vantaro
