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
    static const QRegularExpression pattern(QStringLiteral("^([0-9]{1,5})[xX]([0-9]{1,5})$"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch()) {
        return std::nullopt;
    }
    const int width = match.captured(1).toInt();
    const int height = match.captured(2).toInt();
    if (width < 1 || height < 1 || width > kMaximumSide || height > kMaximumSide) {
        return std::nullopt;
    }
    return QSize(width, height);
}

int fail(const QString& message) {
    QTextStream(stderr) << "vantaro: " << message << '\n';
    return 2;
}

}  // namespace

std::optional<int> runRenderPreviewCommand(int argc, char** argv) {
    QStringList args;
    for (int i = 1; i < argc; ++i) {
        args << QString::fromLocal8Bit(argv[i]);
    }
    if (!args.contains(QStringLiteral("--render-preview"))) {
        return std::nullopt;
    }
    Request request;
    bool haveFile = false;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        if (arg == QStringLiteral("--render-preview") || arg == QStringLiteral("--size")) {
            if (i + 1 >= args.size()) {
                return fail(QStringLiteral("%1 needs a value").arg(arg));
            }
            const QString value = args[++i];
            if (arg == QStringLiteral("--size")) {
                const std::optional<QSize> size = parseSize(value);
                if (!size) {
                    return fail(
                        QStringLiteral(
                            "--size expects WIDTHxHEIGHT, whole numbers from 1 to %1, not \"%2\"")
                            .arg(kMaximumSide)
                            .arg(value));
                }
                request.size = *size;
            } else {
                request.file = value;
                haveFile = true;
            }
        } else {
            return fail(
                QStringLiteral("unknown argument \"%1\"; usage: vantaro --render-preview FILE.png "
                               "[--size WxH]")
                    .arg(arg));
        }
    }
    if (!haveFile || request.file.isEmpty()) {
        return fail(QStringLiteral("--render-preview needs a file name"));
    }

    // Drawing into an image needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    FileSettingsStore store;
    AppState state(store);
    TrailPreviewView view(state);
    const QImage image = view.renderImage(request.size);

    QSaveFile file(request.file);
    if (!file.open(QIODevice::WriteOnly) || !image.save(&file, "PNG") || !file.commit()) {
        return fail(
            QStringLiteral("could not write \"%1\": %2").arg(request.file, file.errorString()));
    }
    return 0;
}

}  // namespace vantaro
