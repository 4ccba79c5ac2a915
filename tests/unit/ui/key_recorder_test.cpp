// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "ui/key_recorder.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalSpy>
#include <QVBoxLayout>

namespace vantaro {
namespace {

// Key events as X11 delivers them: the keysym of the key with the current modifiers applied
// travels as the native virtual key.
class KeyRecorderTest : public ::testing::Test {
protected:
    // The layout is installed on the window, so addWidget makes the window the parent and owner of
    // both widgets, and the raw pointers need no delete. Focus goes to the text field, not the
    // recorder, because the recorder has to catch keys meant for another widget.
    void SetUp() override {
        auto* layout = new QVBoxLayout(&window);
        recorder = new KeyRecorder;
        field = new QLineEdit;
        layout->addWidget(recorder);
        layout->addWidget(field);
        window.show();
        field->setFocus();
    }

    // Presses a key in the text field; true when the field got it.
    bool press(int key, Qt::KeyboardModifiers modifiers, quint32 keysym, const QString& text = {}) {
        // The two zeros around the keysym are the native scan code and native modifiers. The event
        // goes to the field, so a recording recorder must take it on the way there.
        QKeyEvent event(QEvent::KeyPress, key, modifiers, 0, keysym, 0, text);
        QApplication::sendEvent(field, &event);
        // The whole field content is compared, so the field must be empty before the press.
        // Without text the result is false whatever happened, so pass text to learn whether the
        // key was swallowed.
        return event.isAccepted() && field->text() == text && !text.isEmpty();
    }

    QWidget window;
    KeyRecorder* recorder = nullptr;
    QLineEdit* field = nullptr;
};

TEST_F(KeyRecorderTest, RecordsTheFirstKeyPress) {
    // The expected masks add up from single bits: Shift 0x20000, Ctrl 0x40000, Alt 0x80000 and
    // Super 0x100000 give 0x1e0000. Shift with 3 arrives as '#', yet the combo names the unshifted
    // key 3.
    const struct {
        const char* name;
        int key;
        Qt::KeyboardModifiers modifiers;
        quint32 keysym;
        KeyCombo combo;
    } cases[] = {
        {"super W", Qt::Key_W, Qt::MetaModifier, 'w', {13, 0x100000, "Super+W"}},
        {"shift super 3",
         Qt::Key_NumberSign,
         Qt::ShiftModifier | Qt::MetaModifier,
         '#',
         {20, 0x120000, "Shift+Super+3"}},
        {"all four with Q",
         Qt::Key_Q,
         Qt::ShiftModifier | Qt::MetaModifier | Qt::AltModifier | Qt::ControlModifier,
         'Q',
         {12, 0x1e0000, "Ctrl+Alt+Shift+Super+Q"}},
        {"left arrow", Qt::Key_Left, Qt::NoModifier, 0xff51, {123, 0, "Left"}},
        {"space", Qt::Key_Space, Qt::NoModifier, ' ', {49, 0, "Space"}},
        {"caps lock letter", Qt::Key_W, Qt::NoModifier, 'W', {13, 0, "W"}},
        {"keypad flag dropped", Qt::Key_5, Qt::KeypadModifier, 0xffb5, {87, 0, "Keypad 5"}},
        {"return", Qt::Key_Return, Qt::ControlModifier, 0xff0d, {36, 0x40000, "Ctrl+Return"}},
        {"function key", Qt::Key_F1, Qt::NoModifier, 0xffbe, {122, 0, "F1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new spy for each case keeps the expected count at one; the recorder itself is reused
        // and still holds the previous case's combo.
        QSignalSpy spy(recorder, &KeyRecorder::recorded);
        recorder->click();
        // Stops here on failure, since an idle recorder would let the "x" into the field and upset
        // the later cases.
        ASSERT_TRUE(recorder->isRecording());
        EXPECT_EQ(recorder->text(), "Press keys…");
        EXPECT_FALSE(press(c.key, c.modifiers, c.keysym, "x"));  // swallowed
        EXPECT_FALSE(recorder->isRecording());
        EXPECT_EQ(recorder->combo(), c.combo);
        EXPECT_EQ(spy.count(), 1);
        EXPECT_EQ(recorder->text(), QString::fromStdString(c.combo.display));
    }
    // Only the first press counted: the next one types again.
    EXPECT_TRUE(press(Qt::Key_A, Qt::NoModifier, 'a', "a"));
}

TEST_F(KeyRecorderTest, ModifierKeysAloneKeepRecording) {
    recorder->click();
    EXPECT_FALSE(press(Qt::Key_Shift, Qt::ShiftModifier, 0xffe1));
    EXPECT_FALSE(press(Qt::Key_CapsLock, Qt::NoModifier, 0xffe5));
    EXPECT_FALSE(press(Qt::Key_Meta, Qt::MetaModifier | Qt::ShiftModifier, 0xffeb));
    EXPECT_TRUE(recorder->isRecording());
    // The mask comes from the modifiers of this press: Shift 0x20000 plus Super 0x100000 is
    // 0x120000.
    press(Qt::Key_3, Qt::ShiftModifier | Qt::MetaModifier, '#');
    EXPECT_EQ(recorder->combo()->keyCode, 20);
    EXPECT_EQ(recorder->combo()->modifiers, 0x120000u);
}

TEST_F(KeyRecorderTest, EscapeCancelsWhateverTheModifiers) {
    const KeyCombo previous{13, 0x100000, "⌘W"};
    for (Qt::KeyboardModifiers m :
         {Qt::KeyboardModifiers(), Qt::KeyboardModifiers(Qt::MetaModifier)}) {
        recorder->setCombo(previous);
        // Created after setCombo, so that it counts signals from the recording alone.
        QSignalSpy spy(recorder, &KeyRecorder::recorded);
        recorder->click();
        EXPECT_FALSE(press(Qt::Key_Escape, m, 0xff1b, "\x1b"));
        EXPECT_FALSE(recorder->isRecording());
        EXPECT_EQ(recorder->combo(), previous);
        EXPECT_EQ(spy.count(), 0);
        EXPECT_EQ(recorder->text(), "Super+W") << "an older document's display text is not shown";
    }
}

TEST_F(KeyRecorderTest, AKeyWithoutAKeyCodeEndsRecordingUnchanged) {
    recorder->click();
    // The key is still swallowed although it gives no combo, so an unusable press does not end up
    // as text.
    EXPECT_FALSE(press(Qt::Key_Eacute, Qt::NoModifier, 0xe9, "é"));
    EXPECT_FALSE(recorder->isRecording());
    EXPECT_EQ(recorder->combo(), std::nullopt);
    EXPECT_EQ(recorder->text(), "Record shortcut");
}

TEST_F(KeyRecorderTest, ASecondClickOrHidingStopsWithoutAChange) {
    recorder->click();
    recorder->click();
    EXPECT_FALSE(recorder->isRecording());
    EXPECT_TRUE(press(Qt::Key_A, Qt::NoModifier, 'a', "a"));

    recorder->click();
    // Hiding the window hides its children too, which is how the recorder learns that it must
    // stop.
    window.hide();
    EXPECT_FALSE(recorder->isRecording());
    window.show();
    // The field still holds "a" from the press above; without clearing, it would read "ab" and
    // press would return false.
    field->clear();
    EXPECT_TRUE(press(Qt::Key_B, Qt::NoModifier, 'b', "b"));
    EXPECT_EQ(recorder->combo(), std::nullopt);
}

TEST_F(KeyRecorderTest, ShortcutsOfTheWindowDoNotFireWhileRecording) {
    recorder->click();
    // Qt sends ShortcutOverride before it tries shortcuts. Accepting it makes Qt deliver the key
    // as an ordinary press, which the recorder can then take.
    QKeyEvent override(QEvent::ShortcutOverride, Qt::Key_W, Qt::ControlModifier, 0, 'w', 0);
    // Events start out accepted, so the flag is cleared first; otherwise the check below would
    // pass with nobody handling the event.
    override.ignore();
    QApplication::sendEvent(field, &override);
    EXPECT_TRUE(override.isAccepted());
    // The override only announces the key, so recording has to last until the real key press.
    EXPECT_TRUE(recorder->isRecording());
}

}  // namespace
}  // namespace vantaro
