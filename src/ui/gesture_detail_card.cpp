// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "ui/gesture_detail_card.h"

#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QVBoxLayout>

#include "actions/gesture_actions.h"
#include "actions/gesture_settings.h"
#include "actions/installed_apps.h"
#include "gestures/gesture_controller.h"
#include "settings/app_state.h"
#include "ui/big_letter.h"
#include "ui/key_recorder.h"
#include "ui/link_button.h"
#include "ui/menu_button.h"
#include "ui/panel_style.h"
#include "ui/toggle_switch.h"
#include "ui/training_dots.h"

namespace vantaro {
namespace {

// With `secondary` false the label keeps its default foreground role. buildNotes relies on that
// when it recolours WindowText for the duplicate warning.
QLabel* captionLabel(QWidget* parent, bool secondary = true) {
    auto* label = new QLabel(parent);
    label->setFont(PanelStyle::caption());
    label->setWordWrap(true);
    if (secondary) {
        label->setForegroundRole(PanelStyle::secondaryRole);
    }
    return label;
}

// A single-line field with a rounded border, in the panel's colours.
const QString kFieldStyle = QStringLiteral(
    "QLineEdit { border: 1px solid rgba(255, 255, 255, 40); border-radius: 6px;"
    " padding: 3px 6px; background: rgba(255, 255, 255, 14); }"
    "QLineEdit:focus { border-color: rgba(255, 255, 255, 100); }");

// " — on X" after a menu item that another letter already owns.
QString ownedItem(const QString& name, const std::optional<std::string>& owner) {
    // A name "Files" owned by the letter B becomes "Files — on B"; without an owner the name comes
    // back unchanged.
    return owner ? name + QStringLiteral(" — on ") + QString::fromUtf8(*owner) : name;
}

// The shortcuts folder as the user would type it: "~/.config/vantaro/shortcuts/".
QString shortcutsFolder(const GestureSettings& gestures) {
    QString folder = gestures.shortcutsFolder();
    const QString home = QDir::homePath();
    // The slash is part of the test so that only whole directory names match. With home /home/me,
    // the folder /home/me/x becomes ~/x, while /home/meg/x stays as it is.
    if (folder.startsWith(home + QLatin1Char('/')))
        folder.replace(0, home.size(), QStringLiteral("~"));
    return folder + QLatin1Char('/');
}

// What a kind does that its title cannot say.
std::optional<QString> actionHintText(GestureActionKind kind, const GestureSettings& gestures) {
    // A kind that falls to the default has no hint, and refresh then hides the label instead of
    // leaving an empty line.
    switch (kind) {
        case GestureActionKind::screenshot:
            return QStringLiteral("Saves a PNG of every screen in your Pictures folder.");
        case GestureActionKind::runShortcut:
            return QStringLiteral(
                       "A shortcut is an executable file in %1; it runs with no "
                       "arguments.")
                .arg(shortcutsFolder(gestures));
        default:
            return std::nullopt;
    }
}

}  // namespace

// Both columns are built before the first refresh because refresh and its helpers dereference the
// widget members without checking them. `letter_` already holds a letter by then, so the card
// shows a complete binding even before setLetter is called. The parameters kept as references must
// outlive the card.
GestureDetailCard::GestureDetailCard(const AppState& state, GestureSettings& gestures,
                                     GestureController& controller, InstalledApps& apps,
                                     QWidget* parent)
    : QWidget(parent), state_(state), gestures_(gestures), controller_(controller), apps_(apps) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 12, 12, 12);
    row->setSpacing(14);
    row->setAlignment(Qt::AlignTop);
    row->addWidget(buildLeftColumn());
    // The stretch factor gives all spare width to the right column; the left one has none and
    // keeps to its preferred width.
    row->addWidget(buildRightColumn(), 1);

    connect(&gestures_, &GestureSettings::changed, this, &GestureDetailCard::refresh);
    connect(&controller_, &GestureController::changed, this, &GestureDetailCard::refresh);
    refresh();
}

// The widgets belong to their Qt parents, here and in the other build methods; the members only
// point at them, so nothing in the card deletes them.
QWidget* GestureDetailCard::buildLeftColumn() {
    auto* column = new QWidget(this);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    bigLetter_ = new BigLetter(column);
    layout->addWidget(bigLetter_, 0, Qt::AlignHCenter);
    drawHint_ = new QLabel(column);
    drawHint_->setFont(PanelStyle::captionMonospaced());
    drawHint_->setForegroundRole(PanelStyle::secondaryRole);
    layout->addWidget(drawHint_, 0, Qt::AlignHCenter);
    // Keeps the tile and its hint at the top when the right column is the taller one.
    layout->addStretch(1);
    return column;
}

// Creates the editors for all action kinds at once. Refresh later shows the one that fits and
// hides the rest, so a change of kind neither creates nor destroys an editor.
QWidget* GestureDetailCard::buildRightColumn() {
    auto* column = new QWidget(this);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);

    layout->addLayout(buildTitleRow(column));
    actionMenu_ = new MenuButton(MenuButton::Size::regular, column);
    layout->addWidget(actionMenu_, 0, Qt::AlignLeft);
    appMenu_ = new MenuButton(MenuButton::Size::small, column);
    layout->addWidget(appMenu_, 0, Qt::AlignLeft);
    // The catalogue rescans when its folders changed: an application installed while the panel
    // was open is offered the next time the menu opens.
    connect(&appMenu_->popup(), &QMenu::aboutToShow, this,
            [this] { refreshAppMenu(gestures_.binding(letter_)); });
    // The folder in the placeholder is read once, here; refresh only replaces the field's text.
    shortcutField_ = buildTextField(
        QStringLiteral("File name in ") + shortcutsFolder(gestures_), column,
        [](GestureBinding& b, std::string typed) { b.shortcutName = std::move(typed); });
    layout->addWidget(shortcutField_);
    linkField_ =
        buildTextField(QStringLiteral("https://…"), column,
                       [](GestureBinding& b, std::string typed) { b.link = std::move(typed); });
    layout->addWidget(linkField_);
    layout->addWidget(buildKeyRecorder(column), 0, Qt::AlignLeft);
    // The notes go straight into this layout, without a container, so each one that refresh hides
    // gives up its height and its spacing.
    buildNotes(column, *layout);
    layout->addWidget(buildTrainingRows(column));
    layout->addWidget(buildTeachRow(column));
    // Extra height goes below the rows, not between them.
    layout->addStretch(1);
    return column;
}

// The returned layout has no parent yet: the caller must pass it to addLayout, which takes
// ownership. The widgets in it are children of `column` from the start.
QLayout* GestureDetailCard::buildTitleRow(QWidget* column) {
    auto* titleRow = new QHBoxLayout;
    title_ = new QLabel(column);
    QFont titleFont = PanelStyle::subheadline();
    titleFont.setWeight(QFont::DemiBold);
    title_->setFont(titleFont);
    titleRow->addWidget(title_, 1);
    enabledSwitch_ = new ToggleSwitch(QString(), ToggleSwitch::Size::mini, column);
    connect(enabledSwitch_, &ToggleSwitch::clicked, this, [this](bool on) {
        // `letter_` is read when the click arrives, not when the connection is made, so this one
        // connection serves whichever letter the card shows. The other handlers of the card work
        // the same way.
        gestures_.update(letter_, [on](GestureBinding& b) { b.enabled = on; });
    });
    titleRow->addWidget(enabledSwitch_);
    return titleRow;
}

// `store` chooses which member of the binding receives the text, which lets the shortcut and link
// fields share the rest of the code.
QLineEdit* GestureDetailCard::buildTextField(
    const QString& placeholder, QWidget* column,
    std::function<void(GestureBinding&, std::string)> store) {
    auto* field = new QLineEdit(column);
    field->setPlaceholderText(placeholder);
    field->setFont(PanelStyle::caption());
    // textEdited reports only the user's edits, not setText. Refresh can therefore fill the field
    // without the text being written back as a new edit.
    connect(field, &QLineEdit::textEdited, this, [this, store](const QString& typed) {
        gestures_.update(
            letter_, [store, text = typed.toStdString()](GestureBinding& b) { store(b, text); });
    });
    field->setStyleSheet(kFieldStyle);
    return field;
}

// A recorded combination goes into the binding, and refreshParameterEditor hands the stored one
// back to the recorder.
KeyRecorder* GestureDetailCard::buildKeyRecorder(QWidget* column) {
    keyRecorder_ = new KeyRecorder(column);
    connect(keyRecorder_, &KeyRecorder::recorded, this, [this](const KeyCombo& combo) {
        gestures_.update(letter_, [combo](GestureBinding& b) { b.keys = combo; });
    });
    return keyRecorder_;
}

void GestureDetailCard::buildNotes(QWidget* column, QVBoxLayout& layout) {
    duplicateWarning_ = captionLabel(column, false);
    QPalette orange = duplicateWarning_->palette();
    // setColor without a colour group covers the active, inactive and disabled groups, so the
    // warning stays orange when the card is disabled.
    orange.setColor(QPalette::WindowText, QColor(255, 159, 10));
    duplicateWarning_->setPalette(orange);
    layout.addWidget(duplicateWarning_);

    actionHint_ = captionLabel(column);
    layout.addWidget(actionHint_);

    // X11 has nothing to grant: the note only says what is missing.
    accessibilityNote_ = captionLabel(column);
    layout.addWidget(accessibilityNote_);

    tip_ = captionLabel(column);
    layout.addWidget(tip_);
}

// These rows and the teach row take turns: refreshHandwriting shows exactly one of them. The
// common container lets a single setVisible call cover the prompt, the dots and the cancel button.
QWidget* GestureDetailCard::buildTrainingRows(QWidget* column) {
    trainingRows_ = new QWidget(column);
    auto* training = new QVBoxLayout(trainingRows_);
    training->setContentsMargins(0, 0, 0, 0);
    training->setSpacing(6);
    trainingPrompt_ = captionLabel(trainingRows_, false);
    QFont medium = PanelStyle::caption();
    medium.setWeight(QFont::Medium);
    trainingPrompt_->setFont(medium);
    training->addWidget(trainingPrompt_);
    auto* progress = new QHBoxLayout;
    progress->setSpacing(6);
    trainingDots_ = new TrainingDots(trainingRows_);
    progress->addWidget(trainingDots_);
    progress->addStretch(1);
    auto* cancel = new LinkButton(QStringLiteral("Cancel"), trainingRows_);
    // The handler only tells the controller. Swapping the rows back is left to refresh, which
    // compares the controller's training letter with the card's.
    connect(cancel, &LinkButton::clicked, this, [this] { controller_.cancelTraining(); });
    progress->addWidget(cancel);
    training->addLayout(progress);
    return trainingRows_;
}

QWidget* GestureDetailCard::buildTeachRow(QWidget* column) {
    teachRow_ = new QWidget(column);
    auto* teach = new QHBoxLayout(teachRow_);
    teach->setContentsMargins(0, 0, 0, 0);
    teach->setSpacing(6);
    auto* teachButton = new LinkButton(QStringLiteral("Teach it my handwriting…"), teachRow_);
    connect(teachButton, &LinkButton::clicked, this,
            [this] { controller_.startTraining(letter_); });
    teach->addWidget(teachButton);
    useDefaultSeparator_ = captionLabel(teachRow_);
    useDefaultSeparator_->setText(QStringLiteral("·"));
    // captionLabel turns wrapping on, which a single character between two buttons has no use for.
    useDefaultSeparator_->setWordWrap(false);
    teach->addWidget(useDefaultSeparator_);
    // This button and the separator before it are members because refreshHandwriting shows and
    // hides them together; the teach button stays in the row and needs no member.
    useDefault_ = new LinkButton(QStringLiteral("Use default"), teachRow_);
    connect(useDefault_, &LinkButton::clicked, this,
            [this] { controller_.clearHandwriting(letter_); });
    teach->addWidget(useDefault_);
    teach->addStretch(1);
    return teachRow_;
}

// Choosing the letter already shown does nothing. That includes the initial one, which the
// constructor's refresh has filled in.
void GestureDetailCard::setLetter(const std::string& letter) {
    if (letter == letter_) {
        return;
    }
    // Must come before refresh, which reads the letter from this member, as do its helpers.
    letter_ = letter;
    refresh();
}

QString GestureDetailCard::modifierName() const {
    return QString::fromUtf8(displayName(gestures_.modifier()));
}

// Rebuilds the whole display from the shared objects, whatever changed, so it can run at any time
// and any number of times. The binding is fetched once and handed to the helpers, so all parts of
// the card show the same state.
void GestureDetailCard::refresh() {
    const GestureBinding binding = gestures_.binding(letter_);
    const QString letter = QString::fromStdString(letter_);

    bigLetter_->setLetter(letter);
    drawHint_->setText(modifierName() + QStringLiteral(" + draw"));
    title_->setText(QStringLiteral("When I draw ") + letter);
    // The name is read back from the title label, so the title must be set first.
    enabledSwitch_->setAccessibleName(title_->text());
    // A clicked signal from here would run the handler in buildTitleRow and write the setting in
    // the middle of a refresh, hence the silent setter.
    enabledSwitch_->setCheckedSilently(binding.enabled);

    refreshActionMenu(binding);
    refreshParameterEditor(binding);

    // This question uses the full binding with its parameter, while refreshActionMenu asks with
    // bare kinds.
    const std::optional<std::string> owner = gestures_.conflictingLetter(binding, letter_);
    duplicateWarning_->setVisible(owner.has_value());
    if (owner) {
        duplicateWarning_->setText(
            QString::fromUtf8(*owner) +
            QStringLiteral(" already does this, so both letters would do the same thing."));
    }
    const std::optional<QString> hint = actionHintText(binding.kind, gestures_);
    actionHint_->setVisible(hint.has_value());
    actionHint_->setText(hint.value_or(QString()));
    refreshAccessibilityNote(binding);

    // The tip depends on the letter alone, not on the action bound to it.
    const std::optional<std::string> tip = GestureSettings::tip(letter_);
    tip_->setVisible(tip.has_value());
    tip_->setText(tip ? QString::fromStdString(*tip) : QString());

    refreshHandwriting(binding);
}

void GestureDetailCard::refreshActionMenu(const GestureBinding& binding) {
    actionMenu_->setText(QString::fromUtf8(label(binding.kind)));
    actionMenu_->setEnabled(binding.enabled);
    QMenu& menu = actionMenu_->popup();
    // The items are left alone while the menu is open, so they do not change under the pointer.
    // The button's own text and state are already up to date at this point, and the items catch up
    // at the next refresh with the menu closed.
    if (menu.isVisible()) {
        return;
    }
    // The items are made once and updated in place: the refresh that follows a choice never
    // deletes the item that made it.
    if (menu.actions().isEmpty()) {
        for (GestureActionKind kind : allGestureActionKinds) {
            QAction* item = menu.addAction(QString());
            item->setCheckable(true);
            // Each item keeps its own kind by value. Only `kind` is written, so the parameters
            // stored for other kinds survive a change of action.
            connect(item, &QAction::triggered, this, [this, kind] {
                gestures_.update(letter_, [kind](GestureBinding& b) { b.kind = kind; });
            });
        }
    }
    // Item i stands for kind i. This holds because the loop above is the only code here that adds
    // items; a separator or extra item would shift the pairing and read past the end of the kinds.
    const QList<QAction*> items = menu.actions();
    for (qsizetype i = 0; i < items.size(); ++i) {
        // Apart from the kind, the candidate keeps its default values, so the question is whether
        // another letter owns the action without any parameter chosen.
        GestureBinding candidate;
        candidate.kind = allGestureActionKinds[size_t(i)];
        const std::optional<std::string> owner = gestures_.conflictingLetter(candidate, letter_);
        items[i]->setText(ownedItem(QString::fromUtf8(label(candidate.kind)), owner));
        items[i]->setEnabled(!owner);
        // An item can be both checked and disabled, when the letter's current kind is also owned
        // by another letter. setChecked does not emit triggered, so marking an item stores
        // nothing.
        items[i]->setChecked(candidate.kind == binding.kind);
    }
}

// At most one editor is visible, and none for a kind without a parameter, such as a screenshot.
// The text fields and the recorder are filled even while hidden, so they already hold the stored
// value when the kind changes.
void GestureDetailCard::refreshParameterEditor(const GestureBinding& binding) {
    const GestureActionKind kind = binding.kind;
    appMenu_->setVisible(kind == GestureActionKind::openApp);
    shortcutField_->setVisible(kind == GestureActionKind::runShortcut);
    linkField_->setVisible(kind == GestureActionKind::openLink);
    keyRecorder_->setVisible(kind == GestureActionKind::pressKeys);
    // The casts give the list a single element type; four different pointer types would not let
    // the loop deduce one.
    for (QWidget* editor :
         {static_cast<QWidget*>(appMenu_), static_cast<QWidget*>(shortcutField_),
          static_cast<QWidget*>(linkField_), static_cast<QWidget*>(keyRecorder_)}) {
        editor->setEnabled(binding.enabled);
    }
    // Only replace the text when it differs, so typing keeps its cursor.
    const QString shortcut = QString::fromStdString(binding.shortcutName);
    // Typing "ab" stores "ab"; the refresh that follows finds the same text in the field and
    // leaves it alone. After a switch to another letter the texts differ and the field is
    // replaced.
    if (shortcutField_->text() != shortcut) {
        shortcutField_->setText(shortcut);
    }
    const QString link = QString::fromStdString(binding.link);
    if (linkField_->text() != link) {
        linkField_->setText(link);
    }
    keyRecorder_->setCombo(binding.keys);
    // The application list is asked for only when its menu is on show, so other kinds do not pay
    // for it.
    if (kind == GestureActionKind::openApp) {
        refreshAppMenu(binding);
    }
}

// Runs from refreshParameterEditor and again just before the menu opens. It first sets the button,
// then makes the number of items match the number of applications, and finally fills every item.
void GestureDetailCard::refreshAppMenu(const GestureBinding& binding) {
    const std::vector<InstalledApps::App>& apps = apps_.all();
    if (!binding.appURL) {
        appMenu_->setText(QStringLiteral("Choose app…"));
        // Clears the icon a previously shown letter may have left on the button.
        appMenu_->setIcon(QIcon());
    } else {
        const QUrl chosen(QString::fromStdString(*binding.appURL));
        const auto it = std::find_if(apps.begin(), apps.end(), [&](const InstalledApps::App& app) {
            return app.url == chosen;
        });
        appMenu_->setText(it != apps.end() ? it->name : chosen.fileName());
        appMenu_->setIcon(it != apps.end() ? QIcon(it->icon) : QIcon());
    }
    QMenu& menu = appMenu_->popup();
    // aboutToShow is emitted before the menu becomes visible, so the update made on opening passes
    // this test; only an already open menu is left alone.
    if (menu.isVisible()) {
        return;
    }
    // Updated in place, as the action menu is; an item carries its application's address.
    QList<QAction*> items = menu.actions();
    // With five items and three applications, the last two items go. removeAction only detaches an
    // item, and deleteLater postpones its deletion because it may be the very item whose triggered
    // signal led to this refresh.
    while (items.size() > qsizetype(apps.size())) {
        QAction* surplus = items.takeLast();
        menu.removeAction(surplus);
        surplus->deleteLater();
    }
    while (items.size() < qsizetype(apps.size())) {
        QAction* item = menu.addAction(QString());
        // The address is read from the item at the moment of the click, because a later refresh
        // may give the same item to another application. It is copied before the update, which can
        // itself lead to a refresh that rewrites the item.
        connect(item, &QAction::triggered, this, [this, item] {
            const std::string url = item->data().toString().toStdString();
            gestures_.update(letter_, [url](GestureBinding& b) { b.appURL = url; });
        });
        items.append(item);
    }
    // After the two loops above there are as many items as applications, so the index is valid for
    // both.
    for (size_t i = 0; i < apps.size(); ++i) {
        const InstalledApps::App& app = apps[i];
        GestureBinding candidate;
        candidate.kind = GestureActionKind::openApp;
        // The same text form is stored in the item's data below, so the conflict check sees
        // exactly the address a click would save.
        candidate.appURL = app.url.toString().toStdString();
        const std::optional<std::string> owner = gestures_.conflictingLetter(candidate, letter_);
        QAction* item = items[qsizetype(i)];
        item->setIcon(QIcon(app.icon));
        item->setText(ownedItem(app.name, owner));
        item->setData(app.url.toString());
        item->setEnabled(!owner);
    }
}

void GestureDetailCard::refreshAccessibilityNote(const GestureBinding& binding) {
    // Two conditions must hold: the action needs the permission, and the state has a text to show.
    // An empty text means there is nothing to report.
    const bool shown = needsAccessibility(binding.kind) && !state_.accessibilityNote().isEmpty();
    accessibilityNote_->setVisible(shown);
    if (shown)
        accessibilityNote_->setText(state_.accessibilityNote());
}

void GestureDetailCard::refreshHandwriting(const GestureBinding& binding) {
    // Training of a different letter counts as no training here, so the card then shows the teach
    // row.
    const bool training = controller_.trainingLetter() == letter_;
    trainingRows_->setVisible(training);
    teachRow_->setVisible(!training);
    if (training) {
        // Passing both values in one arg call fills the two markers together, so neither value is
        // searched for markers. The 3 is fixed text and has to be changed by hand if the number of
        // samples ever does.
        trainingPrompt_->setText(QStringLiteral("Draw %1 3 times while holding %2")
                                     .arg(QString::fromStdString(letter_), modifierName()));
        trainingDots_->setFilled(static_cast<int>(controller_.trainingSamples().size()));
    }
    teachRow_->setEnabled(binding.enabled);
    const auto& strokes = controller_.userStrokes();
    const auto own = strokes.find(letter_);
    // A letter missing from the map and a letter with an empty list both count as having no
    // samples, and the offer to return to the default is then hidden.
    const bool hasSamples = own != strokes.end() && !own->second.empty();
    useDefaultSeparator_->setVisible(hasSamples);
    useDefault_->setVisible(hasSamples);
}

void GestureDetailCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset centres the one-pixel pen on the edge pixels. For a width of 100 the
    // outline runs from 0.5 to 99.5, so it covers 0 to 1 and 99 to 100 and is not cut off.
    const QRectF card = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setBrush(PanelStyle::primary(*this, 0.04));
    painter.setPen(QPen(PanelStyle::primary(*this, 0.08), 1.0));
    painter.drawRoundedRect(card, 10, 10);
}

}  // namespace vantaro
