// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

#include <QDBusConnection>
#include <QPointF>
#include <QString>
#include <vector>

namespace vantaro::e2e {

// The user's pointer and keyboard in a headless GNOME Shell, through Mutter's RemoteDesktop
// interface: relative pointer motion (absolute motion would need a screen cast stream) and
// keys by their symbols. The session ends when this is destroyed.
class MutterRemoteInput {
public:
    static constexpr unsigned altKey = 0xffe9;    // Alt_L
    static constexpr unsigned superKey = 0xffeb;  // Super_L
    static constexpr unsigned shiftKey = 0xffe1;  // Shift_L
    static constexpr unsigned escapeKey = 0xff1b;

    // Screen size in logical pixels, for finding the pointer: it is pushed into the
    // bottom-right corner (the top-left one is the Activities hot corner) and goes from there.
    MutterRemoteInput(const QString& busAddress, int width, int height);
    ~MutterRemoteInput();
    MutterRemoteInput(const MutterRemoteInput&) = delete;
    MutterRemoteInput& operator=(const MutterRemoteInput&) = delete;

    // False when the Shell refused the session.
    bool isUp() const { return !session_.isEmpty(); }

    void moveTo(QPointF target);
    // Moves along the path in steps of at most `step` pixels, `stepMs` apart.
    void trace(const std::vector<QPointF>& path, double step, int stepMs);
    void key(unsigned keysym, bool down);
    void tap(unsigned keysym);
    // Draws the letter P holding `keysym`, a few pixels a step as a hand moves.
    void drawLetterP(unsigned keysym);
    // A pointer button by its evdev code (272: the left one).
    void button(int code, bool down);

private:
    bool call(const QString& method, const QVariantList& arguments = {});

    QString connectionName_;
    QDBusConnection bus_;
    QString session_;
    QPointF position_;
};

}  // namespace vantaro::e2e
