// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QAction>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>

#include "app/welcome_view.h"
#include "platform/kwin/kwin_fake_input.h"
#include "platform/kwin/kwin_input_trust.h"
#include "support/fake_panel_objects.h"
#include "ui/gesture_detail_card.h"
#include "ui/settings_view.h"
#include "ui/toggle_key_dialog.h"

namespace vantaro {
namespace {

// Words of another desktop that a Linux user should never read.
const QStringList kForeign = {
    QStringLiteral("⌘"),        QStringLiteral("⌥"),
    QStringLiteral("⌃"),        QStringLiteral("⇧"),
    QStringLiteral("menu bar"), QStringLiteral("Option"),
    QStringLiteral("Command"),  QStringLiteral("System Settings"),
    QStringLiteral("Finder"),   QStringLiteral("App Store"),
};

// Every text a widget tree shows or tells assistive technology: texts, placeholders, tool
// tips, accessible names and descriptions, and the items of its menus.
QStringList textsOf(const QWidget& root) {
    // Texts are collected without regard to visibility, so hidden notes and closed menus count as
    // well. Empty strings and repeats may be in the list; they do no harm, as it is only searched
    // for words.
    QStringList texts;
    auto addAction = [&](const QAction* action) {
        texts << action->text() << action->toolTip() << action->statusTip();
    };
    // findChildren returns descendants at every depth but not the widget it is called on, so the
    // root is put in first.
    QList<const QWidget*> widgets{&root};
    for (const QWidget* child : root.findChildren<QWidget*>())
        widgets << child;
    for (const QWidget* widget : widgets) {
        texts << widget->toolTip() << widget->accessibleName() << widget->accessibleDescription()
              << widget->whatsThis() << widget->windowTitle();
        // Each cast gives null for a widget of another class, so a widget adds only the texts its
        // class has. A new kind of widget with its own text property needs a branch here, or its
        // words go unchecked.
        if (const auto* label = qobject_cast<const QLabel*>(widget))
            texts << label->text();
        if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
            texts << button->text();
        if (const auto* field = qobject_cast<const QLineEdit*>(widget))
            texts << field->text() << field->placeholderText();
        for (const QAction* action : widget->actions())
            addAction(action);
        if (const auto* menu = qobject_cast<const QMenu*>(widget)) {
            texts << menu->title();
            for (const QAction* action : menu->actions())
                addAction(action);
        }
    }
    return texts;
}

// The match is a case-sensitive search inside the text: "Option" is also found in "Options", but
// not in "option". Failures do not stop the loop, so one run reports every foreign word along with
// the state it appeared in.
void expectLinuxWording(const QWidget& root, const QString& where) {
    for (const QString& text : textsOf(root)) {
        for (const QString& word : kForeign) {
            EXPECT_FALSE(text.contains(word)) << where.toStdString() << ": \"" << text.toStdString()
                                              << "\" has \"" << word.toStdString() << "\"";
        }
    }
}

class LinuxWordingTest : public ::testing::Test, protected FakePanelObjects {
protected:
    // Handling one event can post another, such as a layout request or a queued signal, so a
    // single pass may leave the widgets half updated. A fixed number of passes also ends if events
    // keep coming.
    static void settle() {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }
};

// Brings the panel into many states and reads all its texts in each one, since some wording is set
// only for a certain tab, modifier, action or training step.
TEST_F(LinuxWordingTest, ThePanelTheCardForEveryActionAndTheWelcomeWindowSpeakLinux) {
    // The notes that only show without the grant to press keys or without the hot key are
    // shown too, Plasma Wayland's on pressing keys the longest.
    KWinFakeInput fakeInput(QStringLiteral("Vantaro"), QStringLiteral("test"));
    state.setAccessibilityNote(KWinInputTrust(fakeInput, [](const QString&) {}).untrustedNote());
    state.setToggleShortcutAvailable(false);
    // The tab is stored before the view is built, and each tab gets a view of its own, so neither
    // depends on switching tabs in a live panel.
    for (const SettingsTab tab : {SettingsTab::trail, SettingsTab::gestures}) {
        defaults.setValue(QLatin1String(SettingsView::settingsTabKey),
                          QString::fromLatin1(rawValue(tab).data()));
        SettingsView view(objects());
        settle();
        expectLinuxWording(view, QString::fromLatin1(rawValue(tab).data()));
    }

    // The loop above stored the gestures tab last, so this view is built with that tab in the
    // settings. It stays alive for all the checks down to the toggle key dialog.
    SettingsView view(objects());
    auto* card = view.findChild<GestureDetailCard*>();
    ASSERT_NE(card, nullptr);
    for (const GestureModifier modifier : allGestureModifiers) {
        gestures.setModifier(modifier);
        for (const GestureActionKind kind : allGestureActionKinds) {
            gestures.update(card->letter(), [kind](GestureBinding& b) {
                b.kind = kind;
                // The flags 0x1e0000 are Shift, Ctrl, Alt and Super together, and code 12 is Q.
                // The stored text is full of foreign symbols on purpose: a card that showed it,
                // instead of formatting code and flags anew, would fail the check.
                b.keys = KeyCombo{12, 0x1e0000, "⌃⌥⇧⌘Q"};  // an older document's display text
            });
            settle();
            // Training is started so that the card's wording during training is read too. It is
            // cancelled after the check, so the next action does not begin with training still
            // under way.
            gestureController.startTraining(card->letter());
            settle();
            expectLinuxWording(
                view, QStringLiteral("card, ") + QString::fromUtf8(rawValue(kind).data()) +
                          QStringLiteral(", ") + QString::fromUtf8(rawValue(modifier).data()));
            gestureController.cancelTraining();
        }
    }
    // The checks so far ran with the shortcut unavailable; this one reads the panel in the
    // opposite state.
    state.setToggleShortcutAvailable(true);
    settle();
    expectLinuxWording(view, QStringLiteral("panel with the hot key"));
    // The dialog is checked on its own, and only after its menu item has been triggered and the
    // events have run. The assertion stops the test before a missing dialog would be dereferenced.
    view.toggleKeyItem().trigger();
    settle();
    ASSERT_NE(view.toggleKeyDialog(), nullptr);
    expectLinuxWording(*view.toggleKeyDialog(), QStringLiteral("toggle key dialog"));

    WelcomeView welcome([] {}, [] {});
    expectLinuxWording(welcome, QStringLiteral("welcome window"));
}

}  // namespace
}  // namespace vantaro
