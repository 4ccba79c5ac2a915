// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "ui/toggle_key_dialog.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>

#include "support/fake_panel_objects.h"
#include "ui/key_recorder.h"
#include "ui/settings_view.h"

namespace vantaro {
namespace {

// Drives the toggle key dialog from the menu item that opens it to the stored shortcut. Opening
// starts recording, a key press sent to the dialog sets the shortcut in the state, and the panel's
// menu text follows after the event loop has run. Each step uses the same fakes, so the state, the
// stored value and the panel can be compared.
class ToggleKeyDialogTest : public ::testing::Test, protected FakePanelObjects {
protected:
    // The menu item opens the dialog, listening at once.
    ToggleKeyDialog& open() {
        state.setToggleShortcutAvailable(true);  // what the grab reports in the program
        view.toggleKeyItem().trigger();
        ToggleKeyDialog* dialog = view.toggleKeyDialog();
        EXPECT_NE(dialog, nullptr);
        QApplication::processEvents();
        EXPECT_TRUE(dialog->recorder().isRecording());
        return *dialog;
    }
    static void press(QWidget& target, int key, Qt::KeyboardModifiers modifiers, quint32 keysym) {
        // Sent without text, since the recorder works from the keysym and the modifiers.
        QKeyEvent event(QEvent::KeyPress, key, modifiers, 0, keysym, 0, QString());
        QApplication::sendEvent(&target, &event);
    }

    // Base classes are constructed before members, so the fakes exist by the time objects() is
    // called here.
    SettingsView view{objects()};
};

TEST_F(ToggleKeyDialogTest, ARecordedKeyBecomesTheToggleKeyAndNoKeyClearsIt) {
    ToggleKeyDialog& dialog = open();
    EXPECT_EQ(dialog.recorder().text(), QStringLiteral("Press keys…"));
    press(dialog, Qt::Key_Y, Qt::ControlModifier | Qt::AltModifier, 'y');
    // Control 0x40000 plus option 0x80000 is 0xc0000, the 786432 in the stored JSON below.
    EXPECT_EQ(state.toggleShortcut(),
              (KeyCombo{16, ModifierMask::control | ModifierMask::option, "Ctrl+Alt+Y"}));
    EXPECT_EQ(defaults.value("toggleShortcut").toString(),
              QStringLiteral(R"({"display":"Ctrl+Alt+Y","keyCode":16,"modifiers":786432})"));
    QApplication::processEvents();
    EXPECT_EQ(view.toggleKeyItem().text(), QStringLiteral("Trail Toggle Key: Ctrl+Alt+Y…"));

    // Asks for the dialog afresh instead of relying on the first reference still being good.
    ToggleKeyDialog& again = open();
    press(again, Qt::Key_Escape, Qt::NoModifier, 0xff1b);
    EXPECT_EQ(state.toggleShortcut()->keyCode, 16) << "Esc keeps the current key";
    // The button is found by its label, so renaming it means changing this text; otherwise nothing
    // is clicked and the check below fails.
    for (QPushButton* button : again.findChildren<QPushButton*>()) {
        if (button->text() == QStringLiteral("No Key"))
            button->click();
    }
    EXPECT_EQ(state.toggleShortcut(), std::nullopt);
    QApplication::processEvents();
    EXPECT_EQ(view.toggleKeyItem().text(), QStringLiteral("Trail Toggle Key: None…"));
}

}  // namespace
}  // namespace vantaro
