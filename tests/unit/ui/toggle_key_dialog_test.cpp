// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "ui/toggle_key_dialog.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <algorithm>
#include <tuple>

#include "support/fake_panel_objects.h"
#include "ui/key_recorder.h"
#include "ui/settings_view.h"

namespace vantaro {
namespace {

// Checks how the toggle key is chosen in the dialog that the settings menu opens. The helpers
// follow the user's order: open() triggers the menu item, listening() clicks the recorder, and
// press() sends the dialog a made-up key event. Results are read from the state, the stored
// setting and the menu item's text. A key counts only after the recorder was clicked, so a test
// that skips listening() checks that keys are ignored.
class ToggleKeyDialogTest : public ::testing::Test, protected FakePanelObjects {
protected:
    // The menu item opens the dialog, which waits for a click on the key before recording.
    ToggleKeyDialog& open() {
        state.setToggleShortcutAvailable(true);  // what the grab reports in the program
        view.toggleKeyItem().trigger();
        ToggleKeyDialog* dialog = view.toggleKeyDialog();
        // EXPECT, because gtest's ASSERT macros return without a value and do not compile in a
        // function that returns a reference.
        EXPECT_NE(dialog, nullptr);
        QApplication::processEvents();
        EXPECT_FALSE(dialog->recorder().isRecording());
        return *dialog;
    }
    static ToggleKeyDialog& listening(ToggleKeyDialog& dialog) {
        dialog.recorder().click();
        EXPECT_TRUE(dialog.recorder().isRecording());
        return dialog;
    }
    static void press(QWidget& target, int key, Qt::KeyboardModifiers modifiers, quint32 keysym) {
        // The scan code stays 0 and the keysym goes in as the native virtual key. sendEvent()
        // delivers at once, so callers can read the result right after.
        QKeyEvent event(QEvent::KeyPress, key, modifiers, 0, keysym, 0, QString());
        QApplication::sendEvent(&target, &event);
    }

    SettingsView view{objects()};
};

TEST_F(ToggleKeyDialogTest, ARecordedKeyBecomesTheToggleKeyAndNoKeyClearsIt) {
    ToggleKeyDialog& dialog = listening(open());
    EXPECT_EQ(dialog.recorder().text(), QStringLiteral("Press keys…"));
    press(dialog, Qt::Key_Y, Qt::ControlModifier | Qt::AltModifier, 'y');
    EXPECT_EQ(state.toggleShortcut(),
              (KeyCombo{16, ModifierMask::control | ModifierMask::option, "Ctrl+Alt+Y"}));
    // The modifiers are stored as one number: 786432 is 262144 + 524288, the control and option
    // bits together.
    EXPECT_EQ(defaults.value("toggleShortcut").toString(),
              QStringLiteral(R"({"display":"Ctrl+Alt+Y","keyCode":16,"modifiers":786432})"));
    QApplication::processEvents();
    EXPECT_EQ(view.toggleKeyItem().text(), QStringLiteral("Trail Toggle Key: Ctrl+Alt+Y…"));

    ToggleKeyDialog& again = listening(open());
    press(again, Qt::Key_Escape, Qt::NoModifier, 0xff1b);
    EXPECT_EQ(state.toggleShortcut()->keyCode, 16) << "Esc keeps the current key";
    for (QPushButton* button : again.findChildren<QPushButton*>()) {
        if (button->text() == QStringLiteral("No Key"))
            button->click();
    }
    EXPECT_EQ(state.toggleShortcut(), std::nullopt);
    // The item's text follows through the event loop, with no refresh() call.
    QApplication::processEvents();
    EXPECT_EQ(view.toggleKeyItem().text(), QStringLiteral("Trail Toggle Key: None…"));
}

// Return, Space or Tab meant for the dialog's buttons must not become a key taken from every
// program; nor may one pressed on purpose while recording.
TEST_F(ToggleKeyDialogTest, ABareKeyIsNeverTheToggleKey) {
    const std::optional<KeyCombo> before = state.toggleShortcut();
    ToggleKeyDialog& dialog = open();
    press(dialog, Qt::Key_Tab, Qt::NoModifier, 0xff09);
    press(dialog, Qt::Key_Return, Qt::NoModifier, 0xff0d);
    EXPECT_EQ(state.toggleShortcut(), before) << "pressed before the key was clicked";

    // Return with no modifier, and Space with Shift: Shift alone does not make a key acceptable.
    for (const auto& [key, modifiers, keysym] :
         {std::tuple{Qt::Key_Return, Qt::NoModifier, 0xff0d},
          std::tuple{Qt::Key_Space, Qt::ShiftModifier, 0x20}}) {
        listening(dialog);
        press(dialog, key, modifiers, keysym);
        EXPECT_EQ(state.toggleShortcut(), before) << keysym;
        EXPECT_TRUE(dialog.recorder().isRecording()) << "still listening for another key";
        // Rejected is also the result of a QDialog that has not been closed, so this shows that
        // Return did not accept the dialog.
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
        dialog.recorder().click();
    }
    // Shift+Space was the last key refused, so the visible explanation must name it.
    const QList<QLabel*> labels = dialog.findChildren<QLabel*>();
    EXPECT_TRUE(std::any_of(labels.begin(), labels.end(), [](const QLabel* label) {
        return !label->isHidden() && label->text().startsWith(QStringLiteral("Shift+Space alone"));
    })) << "the dialog says why";

    listening(dialog);
    press(dialog, Qt::Key_F5, Qt::NoModifier, 0xffc2);
    EXPECT_EQ(state.toggleShortcut(), (KeyCombo{96, 0, "F5"})) << "a function key alone will do";
}

}  // namespace
}  // namespace vantaro
