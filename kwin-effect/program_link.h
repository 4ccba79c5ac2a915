// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

#include <QDBusContext>
#include <QDBusServiceWatcher>
#include <QObject>
#include <QVariantMap>
#include <functional>
#include <vector>

#include "gestures/stroke_capture.h"

namespace vantaro {

// The effect's side of its one D-Bus conversation with the program, on KWin's session bus
// connection. The program tells the effect what to draw through the object below; the effect
// sends strokes to the program's bus name, never to anyone else. Nothing here blocks: KWin's
// thread draws every frame of the desktop.
//
// Offered at kObjectPath, interface kInterface:
//   SetEnabled(b enabled)             draw the trail or not (off until told)
//   SetStyle(a{sv} values)            trail settings (see CompositorTrailSettings)
//   SetGestureModifier(u modifier)    capture strokes drawn with this one ModifierMask bit
//                                     held; 0 (as at first) or anything else: none
//   ActiveWindow() -> a{sv}           the active window's process ("pid", x, 0 when unknown)
//                                     and whether it is part of the desktop shell ("desktop",
//                                     b: the desktop or a panel); empty when no window is
//                                     active or the screen is locked
//   CloseActiveApp(x pid) -> b        asks the application of the active window to close, as
//                                     its close button would: every normal window of its
//                                     process for a Wayland client, the active window alone
//                                     for an X11 one, whose process may be another machine's.
//                                     Only when that window still belongs to `pid` (0: any),
//                                     and never the desktop, a panel, the lock screen or KWin.
//                                     True when something was asked to close.
// Each answers only a caller that owns kProgramName at the time of the call, as the bus says;
// anyone else gets org.freedesktop.DBus.Error.AccessDenied and changes nothing. When the name
// loses its owner (the program quit or crashed), the trail and the strokes stop as if the
// program had turned them off.
//
// Read-only properties, for anyone (counts since the effect was loaded, to measure it by):
//   FramesDrawn (t)                   frames in which an output showed the trail
//   FramesWithHeadAtPointer (t)       of those, the ones whose trail was moved on to the
//                                     pointer position KWin shows in that same frame
//
// Called on the program (kProgramName, kProgramPath, kProgramInterface), without a reply:
//   TrailEffectReady()                the effect has just been loaded (KWin started, or
//                                     reloaded it) and draws nothing until told again
//   StrokeUnderWay(u modifier)        the modifier's release must not count as a lone tap
//   StrokeFinished(u modifier, ad xyt) x, y (global logical pixels, y down) and monotonic
//                                     seconds of each sample, one after the other
class ProgramLink : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "invalid.vantaro.Vantaro.TrailEffect1")
    Q_PROPERTY(qulonglong FramesDrawn READ framesDrawn)
    Q_PROPERTY(qulonglong FramesWithHeadAtPointer READ framesWithHeadAtPointer)

public:
    static constexpr const char* kProgramName = "invalid.vantaro.Vantaro";
    static constexpr const char* kObjectPath = "/invalid/vantaro/Vantaro/TrailEffect";
    static constexpr const char* kProgramPath = "/invalid/vantaro/Vantaro";
    static constexpr const char* kProgramInterface = "invalid.vantaro.Vantaro.Compositor1";

    struct Handlers {
        std::function<void(bool)> setEnabled;
        std::function<void(const QVariantMap&)> setStyle;
        std::function<void(quint32)> setGestureModifier;
        std::function<QVariantMap()> activeWindow;
        std::function<bool(qint64)> closeActiveApp;
    };

    explicit ProgramLink(Handlers handlers, QObject* parent = nullptr);
    ~ProgramLink() override;

    void strokeUnderWay(quint32 modifier);
    void strokeFinished(quint32 modifier, const std::vector<StrokeCapture::Sample>& stroke);
    // One more frame showed the trail; `headAtPointer`: made from that frame's pointer.
    void countFrame(bool headAtPointer) {
        ++framesDrawn_;
        framesWithHeadAtPointer_ += headAtPointer ? 1 : 0;
    }
    qulonglong framesDrawn() const { return framesDrawn_; }
    qulonglong framesWithHeadAtPointer() const { return framesWithHeadAtPointer_; }

public Q_SLOTS:
    Q_SCRIPTABLE void SetEnabled(bool enabled);
    Q_SCRIPTABLE void SetStyle(const QVariantMap& values);
    Q_SCRIPTABLE void SetGestureModifier(uint modifier);
    Q_SCRIPTABLE QVariantMap ActiveWindow();
    Q_SCRIPTABLE bool CloseActiveApp(qlonglong pid);

private:
    // Answers the call being handled once the bus has said who owns the program's name: runs
    // `answer` and replies with what it returns if it is the caller, else replies with an error.
    void answerIfFromProgram(std::function<QVariantList()> answer);
    void send(const QString& method, const QVariantList& arguments);

    Handlers handlers_;
    bool registered_ = false;
    qulonglong framesDrawn_ = 0;
    qulonglong framesWithHeadAtPointer_ = 0;
    QDBusServiceWatcher programWatcher_;
};

}  // namespace vantaro
