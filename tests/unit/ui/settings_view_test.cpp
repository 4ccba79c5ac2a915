// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "ui/settings_view.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QMessageBox>
#include <QTextDocument>
#include <QToolButton>

#include "support/fake_panel_objects.h"
#include "support/local_http_server.h"
#include "ui/tab_button.h"
#include "ui/toggle_switch.h"
#include "ui/update_banner.h"
#include "updates/configuration.h"
#include "updates/update_manager.h"

namespace vantaro {
namespace {

// Checks the settings panel by changing the objects it is built on and reading its widgets. The
// fixture inherits those objects, so a test sets them directly and makeView() puts a panel on top
// of the same ones. After such a change the tests call refresh() or build a new view before they
// read texts, check marks and visibility. The other direction, a click or a triggered item, is
// read back from the objects. The update test runs against a local HTTP server, and the
// launch-at-login tests let the event loop carry changes back to the panel.
class SettingsViewTest : public ::testing::Test, protected FakePanelObjects {
protected:
    // Each call gives a new view over the same fixture objects, so a value stored before the call
    // is what the new view starts from. The stored-tab test depends on this and builds one view
    // per value.
    std::unique_ptr<SettingsView> makeView() { return std::make_unique<SettingsView>(objects()); }
};

TEST_F(SettingsViewTest, HelpAndItemTitlesFollowTheTrailAndTheHotKey) {
    struct Case {
        bool enabled;
        bool hotKey;
        const char* help;
        const char* item;
    };
    // All four combinations of trail and hot key. The texts name what a click will do, not the
    // present state: with the trail on they say "off". The shortcut in brackets goes away when the
    // hot key is not available.
    const Case cases[] = {
        {true, true, "Turn trail off (Ctrl+Alt+T)", "Turn Trail Off (Ctrl+Alt+T)"},
        {false, true, "Turn trail on (Ctrl+Alt+T)", "Turn Trail On (Ctrl+Alt+T)"},
        {true, false, "Turn trail off", "Turn Trail Off"},
        {false, false, "Turn trail on", "Turn Trail On"},
    };
    // One view serves all rows, so each refresh() must also replace the texts left by the row
    // before.
    auto view = makeView();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        state.setEnabled(c.enabled);
        state.setToggleShortcutAvailable(c.hotKey);
        view->refresh();
        EXPECT_EQ(view->masterSwitch().toolTip(), QString::fromUtf8(c.help));
        EXPECT_EQ(view->masterSwitch().isChecked(), c.enabled);
        EXPECT_EQ(view->toggleTrailItem().text(), QString::fromUtf8(c.item));
        EXPECT_EQ(view->toggleKeyItem().text(),
                  c.hotKey ? QStringLiteral("Trail Toggle Key: Ctrl+Alt+T…")
                           : QStringLiteral(
                                 "Ctrl+Alt+T is in use by another program — choose another key"));
        EXPECT_TRUE(view->toggleKeyItem().isEnabled()) << "the key recorder is one click away";
    }
    EXPECT_EQ(view->resetItem().text(), QStringLiteral("Reset Trail Settings"));
    EXPECT_EQ(view->quitItem().text(), QStringLiteral("Quit Vantaro"));
    EXPECT_EQ(view->moreButton().toolTip(), QStringLiteral("More"));

    // The menu's first item and the switch write straight into the settings.
    view->toggleTrailItem().trigger();
    // The last row left the trail off, so the trigger turns it on.
    EXPECT_TRUE(state.enabled());
    // Brings the switch to the new "on" state, so that the click below toggles it from on to off.
    view->refresh();
    view->masterSwitch().click();
    EXPECT_FALSE(state.enabled());
}

// A key the keyboard map lacks is not "in use": the item says what is wrong.
TEST_F(SettingsViewTest, AToggleKeyMissingFromTheKeyboardIsSaidSo) {
    auto view = makeView();
    state.setToggleShortcutAvailable(false);
    // Both flags are set now. The missing key must win over the "in use by another program" text
    // that the first flag gives alone.
    state.setToggleShortcutKeyMissing(true);
    view->refresh();
    EXPECT_EQ(view->toggleKeyItem().text(),
              QStringLiteral("Ctrl+Alt+T: this keyboard has no T key — choose another key"));
}

TEST_F(SettingsViewTest, GesturesBadgeCountsActiveLetters) {
    GestureSettings::Bindings bindings;
    for (const char* letter : {"A", "B", "C", "D", "E", "F", "G", "H"}) {
        bindings[letter] = GestureBinding{true, GestureActionKind::screenshot, {}, {}, {}, {}};
    }
    // A ninth binding that is switched off. The badge below stays at 8, so it counts active
    // bindings and not the entries in the map.
    bindings["I"] = GestureBinding{false, GestureActionKind::screenshot, {}, {}, {}, {}};
    gestures.setBindings(bindings);
    auto view = makeView();
    EXPECT_EQ(view->tabButton(SettingsTab::gestures).badge(), 8);
    EXPECT_EQ(view->tabButton(SettingsTab::trail).badge(), std::nullopt);

    // With no bindings the badge is 0, which differs from nullopt: that is what a tab without a
    // count returns, like the trail tab above.
    gestures.setBindings({});
    view->refresh();
    EXPECT_EQ(view->tabButton(SettingsTab::gestures).badge(), 0);
}

TEST_F(SettingsViewTest, BannerAndUpdateItemFollowTheUpdateStatus) {
    // The environment belongs to the whole process, so the values read here are written back at
    // the end of the test.
    const QByteArray savedBase = qgetenv(Configuration::kApiBaseURLVariable);
    const QByteArray savedVersion = qgetenv(Configuration::kAppVersionVariable);
    // The server's callback captures this by reference, so assigning a new value later changes the
    // next answer without a new server.
    QByteArray answer = test::LocalHttpServer::answer(204);
    test::LocalHttpServer server([&] { return answer; });
    qputenv(Configuration::kApiBaseURLVariable, server.baseURL().toUtf8());
    qputenv(Configuration::kAppVersionVariable, "1.3.5");
    auto view = makeView();
    // Starts a check through the menu item, as a user would. The answer arrives through the event
    // loop, so the loop has to run while the status is "checking". After five seconds it gives up,
    // and the text expectations that follow then fail instead of the test hanging.
    auto checkAndWait = [&] {
        view->updateItem().trigger();
        QElapsedTimer timer;
        timer.start();
        while (updates.status().kind == UpdateManager::Status::checking && timer.elapsed() < 5000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        view->refresh();
    };

    EXPECT_EQ(view->updateItem().text(), QStringLiteral("Check for Updates"));
    // The view is never shown in this test, so isVisible() would be false in any case.
    // isVisibleTo() tells whether the banner would appear if the view were shown.
    EXPECT_FALSE(view->updateBanner().isVisibleTo(view.get()));

    checkAndWait();
    EXPECT_EQ(view->updateItem().text(), QStringLiteral("Check for Updates (Up to Date)"));
    EXPECT_FALSE(view->updateBanner().isVisibleTo(view.get()));

    answer = test::LocalHttpServer::answer(
        200, R"({"version": "1.4.0", "downloadURL": "https://example.com/get"})");
    checkAndWait();
    EXPECT_EQ(view->updateItem().text(), QStringLiteral("Download Version 1.4.0"));
    EXPECT_TRUE(view->updateBanner().isVisibleTo(view.get()));
    // The tooltip is HTML. Parsing it first compares the text a user reads, not the markup around
    // it.
    QTextDocument tooltip;
    tooltip.setHtml(view->updateBanner().toolTip());
    EXPECT_EQ(tooltip.toPlainText(), QStringLiteral("Download Vantaro 1.4.0"));
    // While an update is available, the item opens it instead of checking again.
    view->updateItem().trigger();
    EXPECT_EQ(updates.status().kind, UpdateManager::Status::available);
    // One request for the 204 check and one for the 200 check; the last trigger added none.
    EXPECT_EQ(server.requestLines().size(), 2);

    qputenv(Configuration::kApiBaseURLVariable, savedBase);
    qputenv(Configuration::kAppVersionVariable, savedVersion);
}

TEST_F(SettingsViewTest, TrailOffDimsAndDisablesOnlyTheTabArea) {
    auto view = makeView();
    EXPECT_TRUE(view->tabArea().isEnabled());
    EXPECT_EQ(view->tabAreaOpacity(), 1.0);
    // Taken while the trail is on, to show below that dimming the tab area does not change the
    // panel's height.
    const int height = view->sizeHint().height();

    state.setEnabled(false);
    view->refresh();
    EXPECT_FALSE(view->tabArea().isEnabled());
    EXPECT_EQ(view->tabAreaOpacity(), 0.5);
    // These stay usable while the trail is off. If the switch were disabled with the tab area, it
    // could not turn the trail on again.
    EXPECT_TRUE(view->masterSwitch().isEnabled());
    EXPECT_TRUE(view->moreButton().isEnabled());
    EXPECT_TRUE(view->tabButton(SettingsTab::gestures).isEnabled());
    EXPECT_EQ(view->sizeHint().height(), height);
}

TEST_F(SettingsViewTest, StoredTabIsReadStrictlyAndSwitchingKeepsTheSize) {
    // An empty, an unknown and a wrongly capitalized name all fall back to the trail tab, as
    // matching is case-sensitive. "trail" itself is the valid value.
    for (const char* stored : {"", "bogus", "Gestures", "trail"}) {
        SCOPED_TRACE(stored);
        defaults.setValue("settingsTab", QString::fromLatin1(stored));
        EXPECT_EQ(makeView()->tab(), SettingsTab::trail);
    }
    // A number instead of a string falls back in the same way.
    defaults.setValue("settingsTab", 42);
    EXPECT_EQ(makeView()->tab(), SettingsTab::trail);
    defaults.setValue("settingsTab", QStringLiteral("gestures"));
    auto view = makeView();
    EXPECT_EQ(view->tab(), SettingsTab::gestures);
    EXPECT_TRUE(view->tabButton(SettingsTab::gestures).isChecked());

    // isVisible() is true only when the parents are shown too, so the page checks below need a
    // shown view.
    view->show();
    const QSize size = view->size();
    view->tabButton(SettingsTab::trail).click();
    EXPECT_EQ(view->tab(), SettingsTab::trail);
    // The click stores the name in the same lower-case form that the constructor accepts.
    EXPECT_EQ(defaults.readString("settingsTab"), QStringLiteral("trail"));
    EXPECT_TRUE(view->tabPage(SettingsTab::trail).isVisible());
    EXPECT_FALSE(view->tabPage(SettingsTab::gestures).isVisible());
    EXPECT_EQ(view->size(), size);
    EXPECT_EQ(view->width(), SettingsView::panelWidth);
}

// Without a compositor the trail is drawn plainer; where the desktop cannot show it at all, that
// is what the panel says, compositor or not.
TEST_F(SettingsViewTest, SaysWhenTheTrailIsDrawnWithoutGlowOrNotAtAll) {
    const struct {
        bool compositor;
        bool drawable;
        const char* notice;  // none: hidden
    } cases[] = {
        {true, true, nullptr},
        {false, true, "No compositor: the trail is drawn without glow"},
        {true, false, "On GNOME the trail is not drawn yet; letter gestures work"},
        {false, false, "On GNOME the trail is not drawn yet; letter gestures work"},
    };
    auto view = makeView();
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "compositor " << c.compositor << ", drawable " << c.drawable);
        state.setCompositorRunning(c.compositor);
        state.setTrailDrawable(c.drawable);
        view->refresh();
        EXPECT_EQ(view->compositorNotice().isVisibleTo(view.get()), c.notice != nullptr);
        if (c.notice) {
            EXPECT_EQ(view->compositorNotice().text(), QString::fromLatin1(c.notice));
        }
    }
}

// An entry the user switched off in the desktop's startup settings: shown off with a note; the
// item switches it on again.
TEST_F(SettingsViewTest, LaunchAtLoginSwitchedOffInTheDesktop) {
    loginItem.currentStatus = LoginItem::Status::requiresApproval;
    // A second manager over the same settings and login item. It takes the place of the fixture's
    // own in the panel built below; the other objects are passed on unchanged.
    LaunchAtLoginManager switchedOff(defaults, loginItem);
    PanelObjects panel = objects();
    SettingsView view({panel.state, panel.gestures, panel.gestureController, switchedOff,
                       panel.updates, panel.defaults, panel.installedApps});
    view.show();
    EXPECT_FALSE(view.launchAtLoginItem().isChecked());
    EXPECT_TRUE(view.launchAtLoginNoteItem().isVisible());
    EXPECT_FALSE(view.launchAtLoginNoteItem().isEnabled());
    EXPECT_EQ(view.launchAtLoginNoteItem().text(),
              QStringLiteral("Turned off in your desktop’s startup settings"));

    view.launchAtLoginItem().trigger();
    // No refresh() here: running the event loop must be enough for the item and its note to follow
    // the change.
    QCoreApplication::processEvents();
    EXPECT_EQ(loginItem.currentStatus, LoginItem::Status::enabled);
    EXPECT_TRUE(view.launchAtLoginItem().isChecked());
    EXPECT_FALSE(view.launchAtLoginNoteItem().isVisible());
}

TEST_F(SettingsViewTest, LaunchAtLoginItemAndItsFailureAlert) {
    auto view = makeView();
    view->show();
    EXPECT_TRUE(view->launchAtLoginItem().isChecked());

    view->launchAtLoginItem().trigger();
    QCoreApplication::processEvents();
    EXPECT_FALSE(launchAtLogin.isEnabled());
    EXPECT_FALSE(view->launchAtLoginItem().isChecked());

    // A failed change keeps the item as it was and explains why in an alert; closing the
    // alert dismisses the message.
    loginItem.failure = QStringLiteral("The autostart folder is read-only.");
    // Launch at login is off by now, so this tries to turn it on. Triggering a checkable QAction
    // flips its check mark by itself, so the view has to set it back when the change fails.
    view->launchAtLoginItem().trigger();
    QCoreApplication::processEvents();
    EXPECT_FALSE(view->launchAtLoginItem().isChecked());
    auto* alert = view->findChild<QMessageBox*>();
    // ASSERT, because the pointer is used in the lines after it.
    ASSERT_NE(alert, nullptr);
    EXPECT_TRUE(alert->isVisible());
    EXPECT_EQ(alert->windowTitle(), QStringLiteral("Couldn’t update Launch at Login"));
    EXPECT_EQ(alert->text(), QStringLiteral("The autostart folder is read-only."));
    alert->reject();
    QCoreApplication::processEvents();
    EXPECT_FALSE(launchAtLogin.errorMessage().has_value());
}

}  // namespace
}  // namespace vantaro
