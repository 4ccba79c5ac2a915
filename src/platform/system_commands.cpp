#include "platform/system_commands.h"

#include <QProcess>
#include <QStandardPaths>

namespace vantaro {

void DetachedSystemCommands::toggleMute() {
    runFirstAvailable({
        {"wpctl", {"set-mute", "@DEFAULT_AUDIO_SINK@", "toggle"}},
        {"pactl", {"set-sink-mute", "@DEFAULT_SINK@", "toggle"}},
        {"amixer", {"-q", "sset", "Master", "toggle"}},
    });
}

void DetachedSystemCommands::lockScreen() {
    runFirstAvailable({
        {"loginctl", {"lock-session"}},
        {"xdg-screensaver", {"lock"}},
    });
}

void DetachedSystemCommands::sleepDisplay() {
    runFirstAvailable({{"xset", {"dpms", "force", "off"}}});
}

void DetachedSystemCommands::runFirstAvailable(const std::vector<Command>& candidates) {
    for (const Command& command : candidates) {
        const QString path = QStandardPaths::findExecutable(QString::fromLatin1(command.program));
        if (path.isEmpty())
            continue;
        QProcess::startDetached(path, command.arguments);
        return;
    }
}

}  // namespace vantaro
