// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
// The program's actions that synthesise input or read the screen, on Plasma Wayland against a
// real headless KWin that grants fake input and ScreenShot2 only through desktop entries, as
// on a desktop: "Press keys" reaches the focused native Wayland window, a screenshot saves what
// the screen shows without the trail, and a program KWin grants nothing says why it cannot.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QProcess>

#include "actions/gesture_settings.h"
#include "common/modifier_mask.h"
#include "e2e/child_process.h"
#include "e2e/compositor_program.h"
#include "e2e/kwin_session.h"
#include "settings/settings_store.h"
#include "support/fake_default_applications.h"

namespace vantaro::e2e {
namespace {

// Binds the P, in the settings the session's program starts with.
void bindP(const KWinSession& session, const std::function<void(GestureBinding&)>& edit) {
    FileSettingsStore store(session.settingsFile());
    FakeDefaultApplications apps;
    GestureSettings(store, apps).update("P", edit);
}

void pressCtrlW(GestureBinding& binding) {
    binding.kind = GestureActionKind::pressKeys;
    binding.keys = KeyCombo{13, ModifierMask::control, "Ctrl+W"};
}

void takeScreenshot(GestureBinding& binding) {
    binding.kind = GestureActionKind::screenshot;
}

// The program, settled in the session's tray, then the key probe's window, which covers the
// screen and has the keyboard focus; null when either did not come up, with `keys` saying why.
QProcess* startProgramAndKeyWindow(KWinSession& session, ChildOutput& keys) {
    QProcess* tray = session.startTray();
    if (!tray) {
        keys.text = QStringLiteral("no tray");
        return nullptr;
    }
    QProcess* vantaro = session.startServingProgram({"--startup"});
    // Its icon comes once everything it starts with is in place.
    ChildOutput icons{tray, QProcess::StandardOutput, {}};
    if (!icons.waitFor(QStringLiteral("tray-item"), 15000)) {
        keys.text = QString::fromUtf8(vantaro->readAllStandardError());
        return nullptr;
    }
    QProcess* window = session.startWindows(1, true);
    keys = {window, QProcess::StandardOutput, {}};
    if (!keys.waitFor(QStringLiteral("ready"), 10000)) {
        keys.text += QString::fromUtf8(window->readAllStandardError());
        return nullptr;
    }
    return vantaro;
}

TEST(KWinActionsInputTest, PressKeysReachesTheFocusedWaylandWindowAndSpoilsTheAltTap) {
    KWinSession session({.granted = {KWinSession::programPath(), KWinSession::probePath()}});
    if (!session.isUp())
        GTEST_SKIP() << "no KWin session: " << session.error().toStdString();
    bindP(session, pressCtrlW);
    ChildOutput keys{};
    QProcess* vantaro = startProgramAndKeyWindow(session, keys);
    ASSERT_TRUE(vantaro) << keys.text.toStdString();

    // W is the key with XKB code 25 (evdev 17).
    EXPECT_TRUE(session.drawLetterPUntil([&] { return keys.read().contains("press 25 Ctrl+W"); }))
        << keys.text.toStdString() << vantaro->readAllStandardError().toStdString();
    // While Alt was held, before the combination, a key that means nothing: Alt's release was
    // no lone tap.
    const QStringList lines = keys.text.split('\n');
    const qsizetype altDown = lines.indexOf(QStringLiteral("press 64 Alt+Alt"));
    const qsizetype altUp = lines.indexOf(QStringLiteral("release 64 Alt"), altDown);
    ASSERT_GE(altDown, 0) << keys.text.toStdString();
    ASSERT_GT(altUp, altDown) << keys.text.toStdString();
    const QStringList held = lines.mid(altDown + 1, altUp - altDown - 1);
    EXPECT_FALSE(held.filter(QStringLiteral("press ")).isEmpty()) << keys.text.toStdString();
    EXPECT_TRUE(held.filter(QStringLiteral("W")).isEmpty()) << keys.text.toStdString();
}

TEST(KWinActionsInputTest, AScreenshotSavesTheScreenWithoutTheTrail) {
    KWinSession session({.granted = {KWinSession::programPath(), KWinSession::probePath()}});
    if (!session.isUp())
        GTEST_SKIP() << "no KWin session: " << session.error().toStdString();
    bindP(session, takeScreenshot);
    const QDir pictures(session.environment().value(QStringLiteral("HOME")) +
                        QStringLiteral("/Pictures"));
    ASSERT_TRUE(QDir().mkpath(pictures.path()));
    ChildOutput keys{};
    QProcess* vantaro = startProgramAndKeyWindow(session, keys);
    ASSERT_TRUE(vantaro) << keys.text.toStdString();

    const QStringList pngs = {QStringLiteral("Screenshot *.png")};
    ASSERT_TRUE(session.drawLetterPUntil([&] { return !pictures.entryList(pngs).isEmpty(); }))
        << vantaro->readAllStandardError().toStdString();
    const QStringList saved = pictures.entryList(pngs);
    const QImage shot(pictures.filePath(saved.first()));
    ASSERT_EQ(shot.size(), QSize(800, 600)) << saved.first().toStdString();
    // The window everywhere, also along the P just drawn, whose trail was hidden meanwhile.
    for (const QPointF& p : kLetterP)
        EXPECT_EQ(shot.pixel(p.toPoint()), kWindowColour) << p.x() << "," << p.y();
    EXPECT_EQ(shot.pixel(700, 500), kWindowColour);
}

// Without a desktop entry naming it, KWin grants the program neither fake input nor
// ScreenShot2: the action does nothing and says why.
TEST(KWinActionsInputTest, WithoutKWinsGrantTheActionSaysWhyItCannot) {
    struct Case {
        void (*bind)(GestureBinding&);
        const char* message;
    };
    const Case cases[] = {
        {pressCtrlW, "vantaro: cannot press keys: KWin does not offer this program fake input"},
        {takeScreenshot, "vantaro: cannot take a screenshot: KWin refused the screenshot"},
    };
    for (const Case& c : cases) {
        KWinSession session({.granted = {KWinSession::probePath()}});
        if (!session.isUp())
            GTEST_SKIP() << "no KWin session: " << session.error().toStdString();
        bindP(session, c.bind);
        ChildOutput keys{};
        QProcess* vantaro = startProgramAndKeyWindow(session, keys);
        ASSERT_TRUE(vantaro) << keys.text.toStdString();
        ChildOutput errors{vantaro, QProcess::StandardError, {}};
        EXPECT_TRUE(session.drawLetterPUntil([&] {
            return errors.read().contains(QLatin1String(c.message));
        })) << errors.text.toStdString();
        EXPECT_FALSE(keys.read().contains("Ctrl+W")) << keys.text.toStdString();
    }
}

}  // namespace
}  // namespace vantaro::e2e
