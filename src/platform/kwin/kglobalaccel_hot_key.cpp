// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "platform/kwin/kglobalaccel_hot_key.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusObjectPath>

#include "platform/kwin/qt_key_code.h"

namespace vantaro {
namespace {

constexpr char kPath[] = "/kglobalaccel";
constexpr char kInterface[] = "org.kde.KGlobalAccel";
constexpr char kComponentInterface[] = "org.kde.kglobalaccel.Component";

// setShortcut's flags: the action is there to be triggered, and the keys given are the ones
// to bind (not those KGlobalAccel remembers from an earlier run).
constexpr uint kSetPresent = 2;
constexpr uint kNoAutoloading = 4;

// The first key of the first sequence KGlobalAccel names, whichever way it writes them: an
// array of ints (one key each), or an array of key sequences, each up to four ints. 0 when
// there is none.
int firstKey(const QVariant& keys) {
    const QDBusArgument argument = keys.value<QDBusArgument>();
    if (argument.currentSignature() == QLatin1String("ai"))
        return qdbus_cast<QList<int>>(keys).value(0);
    int first = 0;
    argument.beginArray();
    if (!argument.atEnd()) {
        QList<int> sequence;
        argument.beginStructure();
        argument >> sequence;
        argument.endStructure();
        first = sequence.value(0);
    }
    return first;
}

}  // namespace

KGlobalAccelHotKey::KGlobalAccelHotKey(QDBusConnection bus, QObject* parent)
    : GlobalHotKey(parent),
      bus_(std::move(bus)),
      restarts_(QLatin1String(service), bus_, QDBusServiceWatcher::WatchForRegistration) {
    connect(&restarts_, &QDBusServiceWatcher::serviceRegistered, this,
            &KGlobalAccelHotKey::followRestart);
    // Plasma's settings change a shortcut through setForeignShortcut, which reports with the
    // first signal, or setForeignShortcutKeys, which reports with the second.
    for (const char* signal : {"yourShortcutGotChanged", "yourShortcutsChanged"}) {
        bus_.connect(QLatin1String(service), QLatin1String(kPath), QLatin1String(kInterface),
                     QLatin1String(signal), this, SLOT(handleRebinding(QDBusMessage)));
    }
}

KGlobalAccelHotKey::~KGlobalAccelHotKey() = default;

QStringList KGlobalAccelHotKey::actionId() {
    return {QLatin1String(component), QLatin1String(action), QStringLiteral("Vantaro"),
            QStringLiteral("Turn the Trail On or Off")};
}

bool KGlobalAccelHotKey::call(const QString& method, const QVariantList& arguments,
                              QDBusMessage* reply) {
    QDBusMessage message = QDBusMessage::createMethodCall(
        QLatin1String(service), QLatin1String(kPath), QLatin1String(kInterface), method);
    message.setArguments(arguments);
    const QDBusMessage answer =
        bus_.call(message, QDBus::Block, int(std::chrono::milliseconds(answerTime).count()));
    if (reply)
        *reply = answer;
    return answer.type() == QDBusMessage::ReplyMessage;
}

std::optional<QList<int>> KGlobalAccelHotKey::bind(const QList<int>& keys) {
    QDBusMessage reply;
    if (!call(QStringLiteral("setShortcut"),
              {actionId(), QVariant::fromValue(keys), kSetPresent | kNoAutoloading}, &reply))
        return std::nullopt;
    return qdbus_cast<QList<int>>(reply.arguments().value(0));
}

bool KGlobalAccelHotKey::grab(HotKey key) {
    if (grabbed_)
        return true;
    const std::optional<int> code = QtKeyCode::fromHotKey(key);
    if (!code) {
        setLastFailure(Failure::missingKey);
        return false;
    }
    std::optional<QList<int>> bound;
    if (call(QStringLiteral("doRegister"), {actionId()}))
        bound = bind({*code});
    // KGlobalAccel leaves out a key another action has.
    const bool ok = bound && bound->value(0) == *code;
    setLastFailure(ok ? Failure::none : Failure::taken);
    if (!ok)
        return false;
    grabbed_ = key;
    listenToComponent();
    return true;
}

void KGlobalAccelHotKey::ungrab() {
    if (!grabbed_)
        return;
    grabbed_.reset();
    bind({});
}

void KGlobalAccelHotKey::listenToComponent() {
    if (listening_)
        return;
    QDBusMessage reply;
    if (!call(QStringLiteral("getComponent"), {QString::fromLatin1(component)}, &reply))
        return;
    // The signals keep coming from whoever owns the name, through restarts too.
    const QString path = qdbus_cast<QDBusObjectPath>(reply.arguments().value(0)).path();
    if (path.isEmpty())
        return;
    listening_ = true;
    for (const char* signal : {"globalShortcutPressed", "globalShortcutReleased"}) {
        bus_.connect(QLatin1String(service), path, QLatin1String(kComponentInterface),
                     QLatin1String(signal), this, SLOT(handleShortcut(QDBusMessage)));
    }
}

void KGlobalAccelHotKey::handleShortcut(const QDBusMessage& message) {
    const QVariantList arguments = message.arguments();
    if (!grabbed_ || arguments.value(0).toString() != QLatin1String(component) ||
        arguments.value(1).toString() != QLatin1String(action))
        return;
    if (message.member() == QLatin1String("globalShortcutPressed"))
        emit pressed();
    else
        emit released();
}

void KGlobalAccelHotKey::handleRebinding(const QDBusMessage& message) {
    const QVariantList arguments = message.arguments();
    const QStringList id = arguments.value(0).toStringList();
    if (id.value(0) != QLatin1String(component) || id.value(1) != QLatin1String(action))
        return;
    const int code = firstKey(arguments.value(1));
    std::optional<HotKey> key;
    if (code != 0)
        key = QtKeyCode::toHotKey(code).value_or(HotKey{});
    // The desktop binds the new key already: it is the one grabbed now.
    grabbed_ = key;
    emit reboundByDesktop(key);
}

void KGlobalAccelHotKey::followRestart() {
    if (grabbed_) {
        const HotKey key = *grabbed_;
        grabbed_.reset();
        grab(key);
    }
    emit keyboardMapChanged();
}

}  // namespace vantaro
