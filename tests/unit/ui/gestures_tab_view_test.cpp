// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "ui/gestures_tab_view.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>

#include "actions/gesture_settings.h"
#include "actions/installed_apps.h"
#include "gestures/gesture_controller.h"
#include "gestures/gesture_template_store.h"
#include "platform/default_applications.h"
#include "platform/desktop_entry_reader.h"
#include "platform/modifier_monitor.h"
#include "platform/pointer_query.h"
#include "settings/app_state.h"
#include "support/fake_default_applications.h"
#include "support/fake_modifier_monitor.h"
#include "support/fake_pointer_query.h"
#include "ui/gesture_detail_card.h"
#include "ui/letter_tile.h"
#include "ui/link_button.h"
#include "ui/menu_button.h"
#include "ui/toggle_switch.h"
#include "ui/training_dots.h"

namespace vantaro {
namespace {

// The shared objects of a running program, over a temporary home: real settings, a real
// handwriting file and real desktop entries; only the pointer, the keyboard and the
// permission query are stand-ins.
class GesturesTabViewTest : public ::testing::Test {
protected:
    // C++ builds the members before this body runs, so the tab already exists when the desktop
    // files are written and the controller starts. The app list the tests expect therefore cannot
    // come from a scan made while the members were built.
    GesturesTabViewTest() {
        // QFile::open creates a file but not its parent directory, so the folder has to exist
        // before writeApp runs.
        QDir(home.path()).mkpath(QStringLiteral("applications"));
        writeApp(QStringLiteral("alpha"), QStringLiteral("Alpha"));
        writeApp(QStringLiteral("beta"), QStringLiteral("Beta"));
        controller.start(state, gestures);
    }

    // The id becomes the file name, which appUrl() rebuilds, while the name is the text the menus
    // show. The return type is void because ASSERT_TRUE leaves with a plain return. It ends this
    // helper alone, not the test.
    void writeApp(const QString& id, const QString& name) {
        QFile file(home.filePath(QStringLiteral("applications/%1.desktop").arg(id)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QStringLiteral("[Desktop Entry]\nType=Application\nName=%1\nExec=/bin/true\n")
                       .arg(name)
                       .toUtf8());
    }
    // Gives the form in which the settings hold an application: a file URL ending in, say,
    // applications/alpha.desktop. It does not look whether the file exists, so the id must be one
    // that was passed to writeApp().
    std::string appUrl(const QString& id) const {
        return QUrl::fromLocalFile(home.filePath(QStringLiteral("applications/%1.desktop").arg(id)))
            .toString()
            .toStdString();
    }

    // The views re-read the shared objects on the next turn of the event loop.
    static void settle() { QCoreApplication::processEvents(); }

    // One valid stroke drawn while holding the modifier: 20 points 5 apart over 0.4 s.
    void drawStroke() {
        // The same flags go into the monitor and the pointer snapshot, so the two fakes never
        // disagree about whether the modifier is held.
        const std::uint64_t option = flags(GestureModifier::option);
        modifiers.setModifierFlags(option);
        pointer.snapshot.modifierFlags = option;
        // x runs from 100 to 195 and y alternates between 100 and 101, so the last point is (195,
        // 101) and the stroke is an almost flat line.
        for (int i = 0; i < 20; ++i) {
            pointer.snapshot.location = Point{100.0 + 5 * i, 100.0 + (i % 2)};
            controller.poll();
            // The controller's clock reads this variable, so time moves only here. It is not reset
            // between strokes: the first runs from 10.0 to about 10.4 and a second one starts from
            // there.
            now += 0.02;
        }
        // Letting go of the modifier ends the stroke, and the poll after it lets the controller
        // see the release. Without these lines the points would stay an unfinished stroke and no
        // sample would be counted.
        modifiers.setModifierFlags(0);
        pointer.snapshot.modifierFlags = 0;
        controller.poll();
    }

    // Takes the first character as an offset from A, so "S" gives index 18. There is no range
    // check: pass a capital from A to Z.
    LetterTile& tile(const char* letter) {
        return *tab.tiles()[static_cast<size_t>(letter[0] - 'A')];
    }
    GestureDetailCard& card() { return tab.detailCard(); }
    // Matches by prefix, so "Quit current app" also finds "Quit current app — on X". The first
    // match wins. Callers use the result without a null check, so the prefix must belong to an
    // item in the menu.
    QAction* item(QMenu& menu, const QString& startsWith) {
        for (QAction* action : menu.actions()) {
            if (action->text().startsWith(startsWith)) {
                return action;
            }
        }
        return nullptr;
    }
    // Goes through a real click on the tile, then lets the card catch up. A disabled tile would
    // ignore the click, so gestures must be on.
    void select(const char* letter) {
        QTest::mouseClick(&tile(letter), Qt::LeftButton);
        settle();
    }

    // The order of these members matters: they are built from top to bottom and destroyed in
    // reverse, and later ones are handed earlier ones. The tab comes last, so it goes away before
    // the objects it shows.
    QTemporaryDir home;
    MemorySettingsStore store;
    AppState state{store};
    FakeDefaultApplications defaults;
    GestureSettings gestures{store, defaults};
    FakePointerQuery pointer;
    FakeModifierMonitor modifiers;
    GestureTemplateStore handwriting{home.filePath(QStringLiteral("handwriting.json"))};
    double now = 10.0;
    // The action callback does nothing, so a recognised letter cannot take a screenshot or press
    // keys during a test. The clock lambda reads now at the moment of each call.
    GestureController controller{pointer, modifiers, handwriting,
                                 [](const GestureBinding&, AppState&) {}, [this] { return now; }};
    GioDesktopEntryReader reader;
    InstalledApps apps{reader, {home.filePath(QStringLiteral("applications"))}};
    GesturesTabView tab{state, gestures, controller, apps};
};

TEST_F(GesturesTabViewTest, TilesShowTheDefaultBindings) {
    ASSERT_EQ(tab.tiles().size(), 26u);
    struct Case {
        const char* letter;
        LetterTile::Look look;
        const char* label;
    };
    // These rows rest on the default settings. An enabled letter without an action looks
    // unassigned, while a switched-off letter reads "off" whatever its action.
    const Case cases[] = {
        {"S", LetterTile::Look::active, "S, Take screenshot"},
        {"W", LetterTile::Look::active, "W, Press keys"},
        {"A", LetterTile::Look::unassigned, "A, no action"},
        {"I", LetterTile::Look::off, "I, off"},
        {"L", LetterTile::Look::off, "L, off"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(tile(c.letter).look(), c.look) << c.letter;
        EXPECT_EQ(tile(c.letter).accessibleName(), QString::fromUtf8(c.label));
    }
    // No tile has been clicked yet, so this pins S as the letter selected at the start.
    EXPECT_TRUE(tile("S").isChecked());
    EXPECT_FALSE(tile("A").isChecked());

    gestures.update("A", [](GestureBinding& b) { b.kind = GestureActionKind::mute; });
    settle();
    EXPECT_EQ(tile("A").accessibleName(), QStringLiteral("A, Mute / unmute"));
}

TEST_F(GesturesTabViewTest, SelectingAnotherLetterCancelsTraining) {
    controller.startTraining("S");
    drawStroke();
    ASSERT_EQ(controller.trainingSamples().size(), 1u);

    // S is already selected, so this click changes nothing and must keep the running session and
    // its one sample.
    select("S");
    EXPECT_EQ(controller.trainingLetter(), "S");
    EXPECT_EQ(controller.trainingSamples().size(), 1u);

    select("T");
    EXPECT_EQ(tab.selectedLetter(), "T");
    EXPECT_EQ(card().letter(), "T");
    EXPECT_TRUE(tile("T").isChecked());
    EXPECT_FALSE(tile("S").isChecked());
    EXPECT_EQ(controller.trainingLetter(), std::nullopt);
    EXPECT_TRUE(controller.trainingSamples().empty());
}

TEST_F(GesturesTabViewTest, GesturesOffDimsTheGridAndCardButNotTheHeader) {
    EXPECT_EQ(tab.gesturesSwitch().toolTip(), QStringLiteral("Turn gestures off"));
    QTest::mouseClick(&tab.gesturesSwitch(), Qt::LeftButton);
    // The setting changes with the click itself, while the widgets follow on the next turn of the
    // event loop, hence settle() before the checks on them.
    EXPECT_FALSE(gestures.enabled());
    settle();
    EXPECT_FALSE(tab.body().isEnabled());
    // Qt disables children along with their parent, so a tile reports disabled once the body is.
    // The picker stays usable because it is not inside the body.
    EXPECT_FALSE(tile("A").isEnabled());
    EXPECT_TRUE(tab.modifierPicker().isEnabled());
    EXPECT_EQ(tab.gesturesSwitch().toolTip(), QStringLiteral("Turn gestures on"));

    QTest::mouseClick(&tab.gesturesSwitch(), Qt::LeftButton);
    settle();
    EXPECT_TRUE(tab.body().isEnabled());
}

TEST_F(GesturesTabViewTest, ModifierPickerListsTheFourModifiersAndPersistsTheChoice) {
    QStringList texts;
    for (QAction* action : tab.modifierPicker().popup().actions()) {
        texts << action->text();
    }
    EXPECT_EQ(texts, (QStringList{QStringLiteral("Alt"), QStringLiteral("Ctrl"),
                                  QStringLiteral("Super"), QStringLiteral("Shift")}));
    EXPECT_EQ(tab.modifierPicker().text(), QStringLiteral("Alt"));

    // The enum value command is shown as "Super" but stored under its own name, so the label and
    // the saved text differ.
    item(tab.modifierPicker().popup(), QStringLiteral("Super"))->trigger();
    EXPECT_EQ(gestures.modifier(), GestureModifier::command);
    EXPECT_TRUE(
        store.value(QStringLiteral("gestureSettings")).toByteArray().contains("\"command\""));
    settle();
    EXPECT_EQ(tab.modifierPicker().text(), QStringLiteral("Super"));
    // The hint is found by its ending, " + draw", so the search works whichever modifier name
    // stands before it.
    QLabel* hint = nullptr;
    for (QLabel* label : card().findChildren<QLabel*>()) {
        if (label->text().endsWith(QStringLiteral(" + draw"))) {
            hint = label;
        }
    }
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(hint->text(), QStringLiteral("Super + draw"));
}

TEST_F(GesturesTabViewTest, ActionItemsOwnedByAnotherLetterAreDisabled) {
    gestures.update("X", [](GestureBinding& b) { b.kind = GestureActionKind::quitApp; });
    settle();
    for (const char* letter : {"S", "A", "Z"}) {
        select(letter);
        QMenu& menu = card().actionMenu().popup();
        ASSERT_EQ(menu.actions().size(), 11);
        QAction* quit = item(menu, QStringLiteral("Quit current app"));
        EXPECT_EQ(quit->text(), QStringLiteral("Quit current app — on X")) << letter;
        EXPECT_FALSE(quit->isEnabled());
        // These choices stay open to several letters, since they either do nothing or take a value
        // of their own, such as an app, a name or a link.
        for (const char* free :
             {"No action", "Open app", "Run Shortcut", "Press keys", "Open link"}) {
            EXPECT_TRUE(item(menu, QString::fromUtf8(free))->isEnabled()) << free;
        }
    }
    // S's screenshot is owned by S itself, so only other letters see it taken.
    select("A");
    EXPECT_EQ(item(card().actionMenu().popup(), QStringLiteral("Take"))->text(),
              QStringLiteral("Take screenshot — on S"));
    // Seen from the owner's own card the item has no suffix and stays enabled.
    select("X");
    QAction* own = item(card().actionMenu().popup(), QStringLiteral("Quit current app"));
    EXPECT_EQ(own->text(), QStringLiteral("Quit current app"));
    EXPECT_TRUE(own->isEnabled());
}

TEST_F(GesturesTabViewTest, DuplicateShortcutNameWarnsWithTheFirstOwner) {
    // X is set before B, yet the warning below must name B: the first owner goes by the alphabet,
    // not by the order of the updates.
    for (const char* owner : {"X", "B"}) {
        gestures.update(owner, [](GestureBinding& b) {
            b.kind = GestureActionKind::runShortcut;
            b.shortcutName = " Morning ";
        });
    }
    select("K");
    item(card().actionMenu().popup(), QStringLiteral("Run Shortcut"))->trigger();
    settle();
    // The tab is never shown, so isVisible() would be false for everything. isVisibleTo() tells
    // whether the widget would appear if the card did.
    ASSERT_TRUE(card().shortcutField().isVisibleTo(&card()));
    // K has no shortcut name yet, and an empty name must not raise the warning.
    EXPECT_FALSE(card().duplicateWarning().isVisibleTo(&card()));

    // The comparison ignores case and outer spaces: " Morning " and "MORNING " both come down to
    // "morning".
    QTest::keyClicks(&card().shortcutField(), QStringLiteral("MORNING "));
    EXPECT_EQ(gestures.binding("K").shortcutName, "MORNING ");  // stored as typed
    settle();
    EXPECT_TRUE(card().duplicateWarning().isVisibleTo(&card()));
    EXPECT_EQ(card().duplicateWarning().text(),
              QStringLiteral("B already does this, so both letters would do the same thing."));
}

TEST_F(GesturesTabViewTest, ApplicationsOwnedByAnotherLetterAreDisabledAndKindSwitchesKeepThem) {
    gestures.update("C", [&](GestureBinding& b) {
        b.kind = GestureActionKind::openApp;
        b.appURL = appUrl(QStringLiteral("alpha"));
    });
    select("A");
    item(card().actionMenu().popup(), QStringLiteral("Open app"))->trigger();
    settle();
    ASSERT_TRUE(card().appMenu().isVisibleTo(&card()));
    // The kind is already Open app but no application is stored yet, so the button shows its
    // prompt.
    EXPECT_EQ(card().appMenu().text(), QStringLiteral("Choose app…"));
    QMenu& menu = card().appMenu().popup();
    ASSERT_EQ(menu.actions().size(), 2);
    EXPECT_EQ(menu.actions()[0]->text(), QStringLiteral("Alpha — on C"));
    EXPECT_FALSE(menu.actions()[0]->isEnabled());
    EXPECT_EQ(menu.actions()[1]->text(), QStringLiteral("Beta"));
    EXPECT_TRUE(menu.actions()[1]->isEnabled());

    menu.actions()[1]->trigger();
    EXPECT_EQ(gestures.binding("A").appURL, appUrl(QStringLiteral("beta")));
    settle();
    EXPECT_EQ(card().appMenu().text(), QStringLiteral("Beta"));

    // Changing the kind hides the three value fields but leaves the stored appURL alone, which is
    // why Beta is back after the return to Open app.
    item(card().actionMenu().popup(), QStringLiteral("Quit"))->trigger();
    settle();
    EXPECT_FALSE(card().appMenu().isVisibleTo(&card()));
    EXPECT_FALSE(card().shortcutField().isVisibleTo(&card()));
    EXPECT_FALSE(card().linkField().isVisibleTo(&card()));

    item(card().actionMenu().popup(), QStringLiteral("Open app"))->trigger();
    settle();
    EXPECT_EQ(card().appMenu().text(), QStringLiteral("Beta"));
}

TEST_F(GesturesTabViewTest, SwitchedOffLetterIsInertButItsSwitchWorks) {
    select("I");
    EXPECT_FALSE(card().enabledSwitch().isChecked());
    EXPECT_EQ(card().enabledSwitch().accessibleName(), QStringLiteral("When I draw I"));
    EXPECT_FALSE(card().actionMenu().isEnabled());
    EXPECT_FALSE(card().teachRow().isEnabled());
    EXPECT_TRUE(card().tip().isVisibleTo(&card()));

    // The switch must stay outside what it disables, or a letter that is off could never be turned
    // on again.
    QTest::mouseClick(&card().enabledSwitch(), Qt::LeftButton);
    EXPECT_TRUE(gestures.binding("I").enabled);
    settle();
    EXPECT_TRUE(card().actionMenu().isEnabled());
    EXPECT_TRUE(card().teachRow().isEnabled());
    EXPECT_EQ(tile("I").look(), LetterTile::Look::unassigned);
}

TEST_F(GesturesTabViewTest, TrainingDotsFillAndCancelSavesNothing) {
    select("A");
    ASSERT_TRUE(card().teachRow().isVisibleTo(&card()));
    EXPECT_FALSE(card().useDefaultButton().isVisibleTo(&card()));
    auto* teach = card().teachRow().findChild<LinkButton*>();
    QTest::mouseClick(teach, Qt::LeftButton);
    EXPECT_EQ(controller.trainingLetter(), "A");
    settle();
    ASSERT_TRUE(card().trainingRows().isVisibleTo(&card()));
    EXPECT_FALSE(card().teachRow().isVisibleTo(&card()));
    EXPECT_EQ(card().trainingDots().filled(), 0);

    // Two strokes are as far as this test may go: a third completes the training and saves the
    // samples, as the next test shows.
    drawStroke();
    settle();
    EXPECT_EQ(card().trainingDots().filled(), 1);
    drawStroke();
    settle();
    EXPECT_EQ(card().trainingDots().filled(), 2);

    LinkButton* cancel = nullptr;
    for (LinkButton* button : card().trainingRows().findChildren<LinkButton*>()) {
        if (button->text() == QStringLiteral("Cancel")) {
            cancel = button;
        }
    }
    ASSERT_NE(cancel, nullptr);
    QTest::mouseClick(cancel, Qt::LeftButton);
    settle();
    EXPECT_EQ(controller.trainingLetter(), std::nullopt);
    EXPECT_TRUE(controller.userStrokes().empty());
    // Samples reach the file when training completes, so a cancelled session must not even create
    // it.
    EXPECT_FALSE(QFile::exists(handwriting.path()));
    EXPECT_TRUE(card().teachRow().isVisibleTo(&card()));
    EXPECT_FALSE(card().useDefaultButton().isVisibleTo(&card()));
}

TEST_F(GesturesTabViewTest, UseDefaultRemovesTheLettersSamples) {
    select("A");
    controller.startTraining("A");
    // Three strokes complete the session, which ends with A's samples among the user's strokes.
    for (int i = 0; i < 3; ++i) {
        drawStroke();
    }
    ASSERT_EQ(controller.userStrokes().count("A"), 1u);
    settle();
    ASSERT_TRUE(card().useDefaultButton().isVisibleTo(&card()));

    select("B");
    EXPECT_FALSE(card().useDefaultButton().isVisibleTo(&card()));
    select("A");
    QTest::mouseClick(&card().useDefaultButton(), Qt::LeftButton);
    EXPECT_EQ(controller.userStrokes().count("A"), 0u);
    // load() reads the file again, so this proves the samples are gone from disk and not just from
    // the controller.
    EXPECT_EQ(handwriting.load().count("A"), 0u);
    settle();
    EXPECT_FALSE(card().useDefaultButton().isVisibleTo(&card()));
}

TEST_F(GesturesTabViewTest, TheSessionsNoteOnPressingKeysShowsOnlyForPressingKeys) {
    const QString note = QStringLiteral("This session lets no program press keys.");
    state.setAccessibilityNote(note);
    gestures.update("K", [](GestureBinding& b) { b.kind = GestureActionKind::pressKeys; });
    select("K");
    card().refresh();
    ASSERT_TRUE(card().accessibilityNote().isVisibleTo(&card()));
    EXPECT_EQ(card().accessibilityNote().text(), note);
    EXPECT_TRUE(card().accessibilityNote().findChildren<QAbstractButton*>().isEmpty())
        << "there is nothing to grant, so no button";

    for (const char* letter : {"S", "M"}) {  // a screenshot and mute press no keys
        select(letter);
        EXPECT_FALSE(card().accessibilityNote().isVisibleTo(&card())) << letter;
    }

    // K still presses keys here, so the empty note alone must be enough to hide the label.
    state.setAccessibilityNote({});
    select("K");
    EXPECT_FALSE(card().accessibilityNote().isVisibleTo(&card()));
}

// Without a spare key code a drawn letter's modifier may reach programs as a tap; the panel
// says so while the modifier is one whose tap does something (Alt, Super).
TEST_F(GesturesTabViewTest, TheTapNoteShowsOnlyWhenAnAltOrSuperTapCannotBeKeptBack) {
    // Alt is the default modifier, so the notice is hidden here because of the state's initial
    // value, not because of the modifier.
    EXPECT_FALSE(tab.tapNotice().isVisibleTo(&tab));
    state.setModifierTapSpoilable(false);
    struct Case {
        GestureModifier modifier;
        bool shown;
    };
    for (const Case& c :
         {Case{GestureModifier::option, true}, Case{GestureModifier::command, true},
          Case{GestureModifier::control, false}, Case{GestureModifier::shift, false}}) {
        gestures.setModifier(c.modifier);
        settle();
        EXPECT_EQ(tab.tapNotice().isVisibleTo(&tab), c.shown) << displayName(c.modifier);
    }
    // The loop ended on Shift, which shows no notice. The text names the current modifier, so Alt
    // has to be chosen again first.
    gestures.setModifier(GestureModifier::option);
    settle();
    EXPECT_EQ(tab.tapNotice().text(),
              QStringLiteral("The keyboard map has no spare key: releasing Alt after drawing may "
                             "reach programs as a tap of Alt"));
    state.setModifierTapSpoilable(true);
    // There is no settle() before this check, so the tab has to hide the notice as the state
    // changes, not on the next turn of the event loop.
    EXPECT_FALSE(tab.tapNotice().isVisibleTo(&tab));
}

TEST_F(GesturesTabViewTest, ScreenshotAndShortcutSayWhereTheirFilesAre) {
    select("S");
    ASSERT_TRUE(card().actionHint().isVisibleTo(&card()));
    EXPECT_TRUE(card().actionHint().text().contains(QStringLiteral("Pictures folder")));
    gestures.update("R", [](GestureBinding& b) { b.kind = GestureActionKind::runShortcut; });
    select("R");
    settle();
    EXPECT_TRUE(card().actionHint().text().contains(QStringLiteral("vantaro/shortcuts/")));
    EXPECT_TRUE(
        card().shortcutField().placeholderText().contains(QStringLiteral("vantaro/shortcuts/")));
    // M's action leaves no files to point to, so the hint must disappear instead of keeping R's
    // text.
    select("M");
    EXPECT_FALSE(card().actionHint().isVisibleTo(&card()));
}

}  // namespace
}  // namespace vantaro
