// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "actions/gesture_actions.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

#include "common/modifier_mask.h"
#include "platform/kwin/kwin_fake_input.h"
#include "platform/kwin/kwin_input_trust.h"
#include "platform/x11/x11_accessibility_trust.h"
#include "support/fake_gesture_platform.h"
#include "unit/executable_file.h"
#include "unit/temporary_home.h"

namespace vantaro {
namespace {

using testing::readFile;
using testing::TemporaryHome;
using testing::writeExecutable;
using testing::writeRecordingProgram;

// Every platform facility in memory, and the shared state the actions change.
struct Bench : FakeGesturePlatform {
    // Declared before the state built on it: members are initialised in this order and destroyed
    // in reverse, so the store is there for the state's whole life. The fakes in the base class
    // come before both.
    MemorySettingsStore store;
    AppState state{store};

    // Runs the binding through the real `actions` wired to the fakes; what it did then shows in
    // `requests()` or in `state`.
    void perform(const GestureBinding& binding) { actions.perform(binding, state); }

    // What the platform was asked to do, one line per request.
    QStringList requests() const {
        // The lines are grouped by facility in a fixed order, not by time: a launch is listed
        // before a key press even if the press came first. Within one facility they keep the order
        // of the calls.
        QStringList lines;
        for (const QUrl& url : applications.launched)
            lines << "launch " + url.toString();
        for (const QString& uri : links.uris)
            lines << "open " + uri;
        for (const FrontmostApp& app : frontmostApp.closed) {
            // Only the window number is shown, so each quit case in the table below uses a number
            // of its own.
            lines << QString("close window %1").arg(app.window);
        }
        // The brackets make stray spaces at either end visible in a failed comparison.
        for (const QString& name : shortcuts.names)
            lines << "run [" + name + "]";
        for (const FakeKeyInjector::Press& p : keys.presses) {
            // The key code is in decimal and the modifiers in hexadecimal without a prefix: key 13
            // with the bits 0x100000 reads "press 13 100000".
            lines << QString("press %1 %2").arg(p.keyCode).arg(p.modifiers, 0, 16);
        }
        for (int i = 0; i < screen.screenshots; ++i)
            lines << "screenshot";
        lines << commands.calls;
        for (int i = 0; i < trust.requests; ++i)
            lines << "requestTrust";
        return lines;
    }
};

// Sets the kind alone and leaves the other fields at their defaults; the helpers below each add
// the one field their kind reads.
GestureBinding binding(GestureActionKind kind) {
    GestureBinding b;
    b.kind = kind;
    return b;
}

// Takes an optional so that a gesture whose application was never chosen can be built too.
GestureBinding withApp(std::optional<std::string> url) {
    GestureBinding b = binding(GestureActionKind::openApp);
    b.appURL = std::move(url);
    return b;
}

GestureBinding withShortcut(std::string name) {
    GestureBinding b = binding(GestureActionKind::runShortcut);
    b.shortcutName = std::move(name);
    return b;
}

GestureBinding withKeys(std::optional<KeyCombo> keys) {
    GestureBinding b = binding(GestureActionKind::pressKeys);
    b.keys = std::move(keys);
    return b;
}

GestureBinding withLink(std::string link) {
    GestureBinding b = binding(GestureActionKind::openLink);
    b.link = std::move(link);
    return b;
}

// Bit 16, just below the bits 17 to 20 (0x1e0000) that the table expects to reach the injector.
constexpr std::uint64_t kCapsLockBit = 0x10000;
// Read while the globals are initialised, perhaps before an application object exists;
// `applicationPid` is static and needs none.
const std::int64_t kOwnPid = QCoreApplication::applicationPid();

TEST(GestureActionsTest, EachKindAsksThePlatformForItsOwnAction) {
    struct Case {
        const char* name;
        GestureBinding binding;
        bool trusted;
        std::optional<FrontmostApp> frontmost;
        QStringList expected;
    };
    // The quit cases that must close nothing depart from this window in one telling field: our own
    // process id, or true as the third value.
    const FrontmostApp editor{7, 4242, false, "here"};
    const Case cases[] = {
        {"none", binding(GestureActionKind::none), true, editor, {}},
        {"open app",
         withApp("file:///usr/share/applications/editor.desktop"),
         true,
         {},
         {"launch file:///usr/share/applications/editor.desktop"}},
        {"open app, none chosen", withApp(std::nullopt), true, {}, {}},
        {"quit", binding(GestureActionKind::quitApp), true, editor, {"close window 7"}},
        {"quit, window without a process",
         binding(GestureActionKind::quitApp),
         true,
         FrontmostApp{8, std::nullopt, false, std::nullopt},
         {"close window 8"}},
        {"quit, nothing frontmost", binding(GestureActionKind::quitApp), true, std::nullopt, {}},
        {"quit, ourselves",
         binding(GestureActionKind::quitApp),
         true,
         FrontmostApp{9, kOwnPid, false, "here"},
         {}},
        {"quit, the desktop",
         binding(GestureActionKind::quitApp),
         true,
         FrontmostApp{10, 4242, true, "here"},
         {}},
        {"shortcut", withShortcut(" \tMy  Flow\n "), true, {}, {"run [My  Flow]"}},
        {"shortcut, spaces only", withShortcut("  \u2003\n"), true, {}, {}},
        {"shortcut, empty", withShortcut(""), true, {}, {}},
        {"keys",
         withKeys(KeyCombo{13, ModifierMask::command, "⌘W"}),
         true,
         {},
         {"press 13 100000"}},
        {"keys, stray bits dropped",
         withKeys(KeyCombo{13, ModifierMask::relevant | kCapsLockBit | 0x1, "?"}),
         true,
         {},
         {"press 13 1e0000"}},
        {"keys, not trusted",
         withKeys(KeyCombo{13, ModifierMask::command, "⌘W"}),
         false,
         {},
         {"requestTrust"}},
        {"keys, none recorded", withKeys(std::nullopt), false, {}, {}},
        {"link without scheme", withLink("example.com"), true, {}, {"open https://example.com"}},
        {"link trimmed",
         withLink("  https://example.com/a?b=c \n"),
         true,
         {},
         {"open https://example.com/a?b=c"}},
        {"link, scheme without slashes", withLink("mailto:x"), true, {}, {"open https://mailto:x"}},
        {"link, other scheme", withLink("a://b"), true, {}, {"open a://b"}},
        {"link, empty", withLink(" \t "), true, {}, {}},
        {"link, unparsable", withLink("exa mple.com"), true, {}, {}},
        {"link, no scheme before ://", withLink("://example.com"), true, {}, {}},
        {"link, scheme starting with a digit", withLink("1a://b"), true, {}, {}},

        {"mute", binding(GestureActionKind::mute), false, {}, {"toggleMute"}},
        {"lock", binding(GestureActionKind::lockScreen), true, {}, {"lockScreen"}},
        // Locking and screenshots press no keys: they work without XTest.
        {"lock, without XTest", binding(GestureActionKind::lockScreen), false, {}, {"lockScreen"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new bench for each row, so no request or setting carries over from the one before.
        Bench bench;
        bench.trust.trusted = c.trusted;
        bench.frontmostApp.app = c.frontmost;
        bench.perform(c.binding);
        // Compares the whole list, so an extra request fails the row just as a missing one does.
        EXPECT_EQ(bench.requests(), c.expected);
        // None of these kinds may hide the trail; the screenshot, which does, has its own test.
        EXPECT_FALSE(bench.state.overlayHidden());
    }
}

TEST(GestureActionsTest, NextPresetCyclesThroughTheListAndStartsOverFromCustomColours) {
    Bench bench;
    // Starting here tests the wrap-around at once: neon follows viceCity, and is also where custom
    // colours start over.
    bench.state.applyPreset(Preset::viceCity);
    bench.perform(binding(GestureActionKind::nextPreset));
    EXPECT_EQ(bench.state.currentPreset(), Preset::neon);
    bench.perform(binding(GestureActionKind::nextPreset));
    EXPECT_EQ(bench.state.currentPreset(), Preset::lime);

    // One changed colour is enough for the state to match no preset. The assertion stops the test
    // if it still did, as the next step would then prove nothing about custom colours.
    bench.state.setColor(ColorTier::outer, QColor(1, 2, 3));
    ASSERT_EQ(bench.state.currentPreset(), std::nullopt);
    bench.perform(binding(GestureActionKind::nextPreset));
    EXPECT_EQ(bench.state.currentPreset(), Preset::neon);
    // Changing presets touches the application's state only.
    EXPECT_TRUE(bench.requests().isEmpty());
}

TEST(GestureActionsTest, ToggleTrailTwiceLeavesTheTrailAsItWas) {
    Bench bench;
    // A state over an empty store starts with the trail on; both halves of the test count on it.
    ASSERT_TRUE(bench.state.enabled());
    bench.perform(binding(GestureActionKind::toggleTrail));
    EXPECT_FALSE(bench.state.enabled());
    // The store is read beside the state, so a toggle that changed the state without saving it
    // would fail.
    EXPECT_EQ(bench.store.readBool("trailEnabled"), false);
    bench.perform(binding(GestureActionKind::toggleTrail));
    EXPECT_TRUE(bench.state.enabled());
    EXPECT_EQ(bench.store.readBool("trailEnabled"), true);
}

// The trail is hidden first, the picture is taken a moment later, and the trail comes back
// a moment after that; overlapping screenshots each run their own sequence.
TEST(GestureActionsTest, ScreenshotHidesTheTrailAroundThePicture) {
    Bench bench;
    bench.trust.trusted = false;  // the picture is read from the server: no key is pressed
    bench.perform(binding(GestureActionKind::screenshot));
    // No event has been handled since `perform` returned, so this is the first step alone: trail
    // hidden, no picture yet.
    EXPECT_TRUE(bench.state.overlayHidden());
    EXPECT_EQ(bench.screen.screenshots, 0);
    // `qWaitFor` keeps handling events, which lets the delayed steps run; it returns as soon as
    // the condition holds, after 5 seconds at the latest.
    ASSERT_TRUE(QTest::qWaitFor([&] { return bench.screen.screenshots == 1; }, 5000));
    EXPECT_TRUE(bench.state.overlayHidden());
    // Begun while the first sequence still hides the trail, so the two overlap. The count must
    // still reach 2 and the trail must still come back.
    bench.perform(binding(GestureActionKind::screenshot));
    ASSERT_TRUE(QTest::qWaitFor([&] { return bench.screen.screenshots == 2; }, 5000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !bench.state.overlayHidden(); }, 5000));
    EXPECT_EQ(bench.trust.requests, 0);
}

// Only pressing keys needs the grant; where it is missing, each session's backend says why,
// and what to do where anything can be done.
TEST(GestureActionsTest, OnlyPressingKeysNeedsTheGrantAndEachSessionSaysWhyItIsMissing) {
    // Goes through the list of kinds, so a kind added there is checked as well.
    for (const GestureActionKind kind : allGestureActionKinds) {
        EXPECT_EQ(needsAccessibility(kind), kind == GestureActionKind::pressKeys) << rawValue(kind);
    }

    // No X server answers at this display: the X11 backend is not trusted.
    X11AccessibilityTrust x11(QStringLiteral(":9999"));
    KWinFakeInput fakeInput(QStringLiteral("Vantaro"), QStringLiteral("test"));
    // The callbacks ignore their text: this test reads the notes and requests no grant.
    KWinInputTrust kwin(fakeInput, [](const QString&) {});
    NullAccessibilityTrust none([](const QString&) {});
    struct Case {
        const char* session;
        AccessibilityTrust& trust;
        const char* note;
    };
    // The rows hold references, so the three backends above must outlive the table.
    const Case cases[] = {
        {"X11", x11,
         "Pressing keys needs the XTest extension, which this X server does not offer."},
        {"Plasma Wayland", kwin,
         "Pressing keys needs KWin's fake input, which KWin grants only to a program that its "
         "installed desktop entry names. The installed Vantaro's entry does: start the "
         "installed program."},
        {"no X11", none,
         "Pressing keys does not work here: this session lets no program press keys."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.trust.untrustedNote().toStdString(), c.note) << c.session;
    EXPECT_FALSE(x11.isTrusted());
}

// A real default handler: a desktop entry of the private data home, registered for https and
// for a test scheme, records the URI it is started with.
TEST(GestureActionsTest, OpenLinkHandsTheExactUriToTheDefaultHandler) {
    TemporaryHome home;
    const QString marker = home.root() + "/received";
    const QString handler = home.root() + "/bin/handler";
    ASSERT_TRUE(writeRecordingProgram(handler, marker));
    // The handler is started through this entry: `%u` hands it a single URI, and the `MimeType`
    // line claims both schemes the cases use.
    ASSERT_TRUE(writeExecutable(
        home.dataHome() + "/applications/vantaro-test-handler.desktop",
        "[Desktop Entry]\nType=Application\nName=Handler\nExec=" + handler.toUtf8() +
            " %u\nMimeType=x-scheme-handler/https;x-scheme-handler/a;\n"));
    // Makes the entry the default for each scheme. The name here has to match the file name of the
    // entry written above.
    ASSERT_TRUE(writeExecutable(home.configHome() + "/mimeapps.list",
                                "[Default Applications]\n"
                                "x-scheme-handler/https=vantaro-test-handler.desktop\n"
                                "x-scheme-handler/a=vantaro-test-handler.desktop\n"));
    const struct {
        const char* link;
        QByteArray received;
    } cases[] = {
        {"example.com", "https://example.com\n"},
        {"mailto:x", "https://mailto:x\n"},
        {"a://b", "a://b\n"},
        {" \thttps://example.com/path?q=1&r=2#top\n", "https://example.com/path?q=1&r=2#top\n"},
    };
    QByteArray expected;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.link);
        QProcess probe;
        // The link is passed as one argument with no shell between, so its spaces, `&` and `#`
        // arrive unchanged.
        probe.start(VANTARO_OPEN_LINK_PROBE, {QString::fromUtf8(c.link)});
        ASSERT_TRUE(probe.waitForFinished(20000));
        EXPECT_EQ(probe.exitCode(), 0) << probe.readAllStandardError().toStdString();
        expected += c.received;
        // The handler is a process of its own and may write after the probe has ended, hence the
        // wait. Comparing the whole file also catches a URI that was altered on the way.
        EXPECT_TRUE(QTest::qWaitFor([&] { return readFile(marker) == expected; }, 10000))
            << readFile(marker).toStdString();
    }
}

}  // namespace
}  // namespace vantaro
