// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "ui/settings_view.h"

#include <QAction>
#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPainterPath>
#include <QStackedLayout>
#include <QToolButton>
#include <QVBoxLayout>

#include "actions/gesture_settings.h"
#include "actions/key_names.h"
#include "actions/launch_at_login_manager.h"
#include "overlay/trail_toggle_shortcut.h"
#include "settings/app_state.h"
#include "settings/settings_store.h"
#include "ui/gestures_tab_view.h"
#include "ui/panel_style.h"
#include "ui/symbol_label.h"
#include "ui/symbol_painter.h"
#include "ui/tab_button.h"
#include "ui/toggle_key_dialog.h"
#include "ui/toggle_switch.h"
#include "ui/trail_tab_view.h"
#include "ui/update_banner.h"
#include "updates/update_manager.h"

namespace vantaro {
namespace {

// The tab switcher's plate: a rounded rectangle of the text colour at 6 %.
class SwitcherPlate : public QWidget {
public:
    using QWidget::QWidget;

protected:
    // The fill colour is read from the palette at each paint, so the plate holds no colour of its
    // own that could go stale.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), 9, 9);
        painter.fillPath(path, PanelStyle::primary(*this, 0.06));
    }
};

}  // namespace

// These strings are what setTab() stores, so renaming one makes an already saved choice unreadable
// and the panel opens on the trail tab. Both are literals: the view stays valid for the whole run
// and its data ends in a terminator, which setTab() relies on.
std::string_view rawValue(SettingsTab tab) {
    return tab == SettingsTab::trail ? "trail" : "gestures";
}

// Searches by comparing with rawValue(), so the two directions cannot drift apart; a new tab has
// to join this list. "gestures" fails against trail, then matches the second entry. An empty or
// unknown string matches neither and gives no value.
std::optional<SettingsTab> settingsTabFromRawValue(std::string_view raw) {
    for (SettingsTab tab : {SettingsTab::trail, SettingsTab::gestures}) {
        if (rawValue(tab) == raw)
            return tab;
    }
    return std::nullopt;
}

// The order matters: the tab is read first, then the widgets are built, and only then are the
// signals connected, because refresh() dereferences nearly every widget member and must not run
// while one is still null.
SettingsView::SettingsView(PanelObjects objects, QWidget* parent)
    : QWidget(parent), objects_(objects) {
    // With nothing stored, the empty string goes through the lookup, matches no tab and ends in
    // the same trail fallback as an unknown value.
    const std::optional<QString> stored =
        objects_.defaults.readString(QLatin1String(settingsTabKey));
    tab_ = settingsTabFromRawValue(stored.value_or(QString()).toStdString())
               .value_or(SettingsTab::trail);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The panel is held at its layout's size hint, so it grows and shrinks by itself when
    // refresh() shows or hides the banner row or the compositor notice.
    column->setSizeConstraint(QLayout::SetFixedSize);
    // An item without height that keeps the column at least panelWidth wide, whatever the texts in
    // the rows need.
    column->addSpacerItem(new QSpacerItem(panelWidth, 0, QSizePolicy::Fixed, QSizePolicy::Fixed));
    column->addWidget(buildHeader());

    // The banner sits in a row of its own so that hiding the row also removes the 10 pixel margin
    // below it.
    bannerRow_ = new QWidget(this);
    auto* bannerLayout = new QVBoxLayout(bannerRow_);
    bannerLayout->setContentsMargins(16, 0, 16, 10);
    banner_ = new UpdateBanner(bannerRow_);
    bannerLayout->addWidget(banner_);
    connect(banner_, &QAbstractButton::clicked, &objects_.updates, &UpdateManager::openUpdate);
    column->addWidget(bannerRow_);

    column->addWidget(buildSwitcher());
    column->addWidget(buildTabArea());

    // Four sources share one slot: whichever object changes, refresh() reads all of them again, so
    // no handler has to know which widgets depend on which object.
    connect(&objects_.state, &AppState::changed, this, &SettingsView::refresh);
    connect(&objects_.updates, &UpdateManager::changed, this, &SettingsView::refresh);
    connect(&objects_.gestures, &GestureSettings::changed, this, &SettingsView::refresh);
    connect(&objects_.launchAtLogin, &LaunchAtLoginManager::changed, this, &SettingsView::refresh);
    // The first fill: several menu entries and the notice were created without text and get it
    // here.
    refresh();
}

QWidget* SettingsView::buildHeader() {
    auto* header = new QWidget(this);
    auto* rows = new QVBoxLayout(header);
    rows->setContentsMargins(16, 12, 16, 12);
    rows->setSpacing(6);

    auto* row = new QHBoxLayout;
    row->setSpacing(10);
    row->addWidget(new SymbolLabel(Symbol::motionArrow, 15, SymbolLabel::Tone::primary, header));
    auto* title = new QLabel(QStringLiteral("Vantaro"), header);
    title->setFont(PanelStyle::headline());
    row->addWidget(title);
    row->addStretch(1);

    moreButton_ = new QToolButton(header);
    moreButton_->setIcon(QIcon(SymbolPainter::pixmap(
        Symbol::ellipsis, 14, PanelStyle::primary(*this), devicePixelRatioF())));
    moreButton_->setFixedSize(24, 20);
    moreButton_->setAutoRaise(true);
    moreButton_->setPopupMode(QToolButton::InstantPopup);
    // Hides the arrow Qt draws on a tool button that has a menu; the ellipsis alone marks it.
    moreButton_->setStyleSheet(
        QStringLiteral("QToolButton::menu-indicator { image: none; width: 0; }"));
    moreButton_->setToolTip(QStringLiteral("More"));
    moreButton_->setAccessibleName(QStringLiteral("More"));
    // Has to run after moreButton_ exists, since the button becomes the menu's parent, and before
    // setMenu(), which does not take ownership itself.
    buildMenu();
    moreButton_->setMenu(moreMenu_);
    row->addWidget(moreButton_);

    masterSwitch_ = new ToggleSwitch(QStringLiteral("Enabled"), ToggleSwitch::Size::small, header);
    // The clicked signal is not emitted by setChecked(), so only a use of the switch writes the
    // setting.
    connect(masterSwitch_, &QAbstractButton::clicked, this,
            [this](bool on) { objects_.state.setEnabled(on); });
    row->addWidget(masterSwitch_);
    rows->addLayout(row);

    // Without a compositing manager the trail is drawn solid, without its glow, and on GNOME
    // not at all yet; say so, or the user cannot tell why it looks plainer or is missing.
    compositorNotice_ = new QLabel(header);
    compositorNotice_->setFont(PanelStyle::caption());
    compositorNotice_->setForegroundRole(PanelStyle::secondaryRole);
    compositorNotice_->setWordWrap(true);
    rows->addWidget(compositorNotice_);
    return header;
}

// Creates the entries once; their changing texts, check mark and visibility belong to refresh().
// The handlers read the shared objects when triggered and not the entry's text.
void SettingsView::buildMenu() {
    moreMenu_ = new QMenu(moreButton_);
    toggleTrailItem_ = moreMenu_->addAction(QString());
    connect(toggleTrailItem_, &QAction::triggered, this,
            [this] { objects_.state.setEnabled(!objects_.state.enabled()); });
    toggleKeyItem_ = moreMenu_->addAction(QString());
    connect(toggleKeyItem_, &QAction::triggered, this, &SettingsView::chooseToggleKey);
    moreMenu_->addSeparator();
    launchAtLoginItem_ = moreMenu_->addAction(QStringLiteral("Launch at Login"));
    launchAtLoginItem_->setCheckable(true);
    // Qt flips the check mark before this runs, so the new value is taken from the manager
    // instead: if it starts at login now, it is asked to stop. The next refresh() sets the mark to
    // what the manager reports.
    connect(launchAtLoginItem_, &QAction::triggered, this,
            [this] { objects_.launchAtLogin.setEnabled(!objects_.launchAtLogin.startsAtLogin()); });
    launchAtLoginNoteItem_ =
        moreMenu_->addAction(QStringLiteral("Turned off in your desktop’s startup settings"));
    // Information only, so it cannot be chosen; refresh() shows it only while the desktop's
    // settings block the launch.
    launchAtLoginNoteItem_->setEnabled(false);
    updateItem_ = moreMenu_->addAction(QString());
    connect(updateItem_, &QAction::triggered, this, &SettingsView::chooseUpdateItem);
    moreMenu_->addSeparator();
    resetItem_ = moreMenu_->addAction(QStringLiteral("Reset Trail Settings"));
    connect(resetItem_, &QAction::triggered, this, [this] { objects_.state.reset(); });
    moreMenu_->addSeparator();
    quitItem_ = moreMenu_->addAction(QStringLiteral("Quit Vantaro"));
    quitItem_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    quitItem_->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    // The action is added to the view as well as the menu: its shortcut context covers a widget
    // and its children, so Ctrl+Q works with the focus anywhere in the panel while the menu is
    // closed.
    addAction(quitItem_);
    // Queued, so the click or key press is handled to its end before the application is told to
    // quit.
    connect(quitItem_, &QAction::triggered, qApp, &QCoreApplication::quit, Qt::QueuedConnection);
}

ToggleKeyDialog* SettingsView::toggleKeyDialog() const {
    return toggleKeyDialog_;
}

// At most one dialog is kept. It deletes itself on closing, which resets the QPointer to null, so
// a later call builds a fresh one; a call while it is open reuses it.
void SettingsView::chooseToggleKey() {
    if (!toggleKeyDialog_) {
        toggleKeyDialog_ = new ToggleKeyDialog(objects_.state, this);
        toggleKeyDialog_->setAttribute(Qt::WA_DeleteOnClose);
    }
    toggleKeyDialog_->open();
}

// Decides by the status at the moment of the click. While a check is running refresh() keeps the
// entry disabled, so the else branch starts one from the idle or current state.
void SettingsView::chooseUpdateItem() {
    if (objects_.updates.status().kind == UpdateManager::Status::available) {
        objects_.updates.openUpdate();
    } else {
        objects_.updates.checkForUpdates();
    }
}

QWidget* SettingsView::buildSwitcher() {
    auto* holder = new QWidget(this);
    auto* inset = new QVBoxLayout(holder);
    inset->setContentsMargins(16, 0, 16, 12);
    auto* plate = new SwitcherPlate(holder);
    auto* row = new QHBoxLayout(plate);
    row->setContentsMargins(3, 3, 3, 3);
    row->setSpacing(2);
    trailButton_ = new TabButton(QStringLiteral("Trail"), plate);
    gesturesButton_ = new TabButton(QStringLiteral("Gestures"), plate);
    for (TabButton* button : {trailButton_, gesturesButton_}) {
        row->addWidget(button, 1);
        // Worked out per button and captured by value, because the loop's variables are gone when
        // a click arrives.
        const SettingsTab tab = button == trailButton_ ? SettingsTab::trail : SettingsTab::gestures;
        connect(button, &QAbstractButton::clicked, this, [this, tab] { setTab(tab); });
    }
    inset->addWidget(plate);
    return holder;
}

QWidget* SettingsView::buildTabArea() {
    tabArea_ = new QWidget(this);
    tabStack_ = new QStackedLayout(tabArea_);
    // The area is as tall as the taller tab (a stacked layout sizes itself for every page), so
    // switching keeps the panel's size; the hidden page is neither drawn, nor clickable, nor
    // visible to accessibility.
    trailPage_ = new QWidget(tabArea_);
    auto* trailColumn = new QVBoxLayout(trailPage_);
    trailColumn->setContentsMargins(0, 0, 0, 0);
    trailColumn->setSpacing(0);
    trailColumn->addWidget(new TrailTabView(objects_.state, objects_.defaults, trailPage_));
    // Takes up the spare height when the other tab is taller, so the controls stay at the top.
    trailColumn->addStretch(1);
    gesturesPage_ = new QWidget(tabArea_);
    auto* gesturesColumn = new QVBoxLayout(gesturesPage_);
    // The tab insets itself, as the trail tab does.
    gesturesColumn->setContentsMargins(0, 0, 0, 0);
    gesturesColumn->setSpacing(12);
    gesturesColumn->addWidget(new GesturesTabView(objects_.state, objects_.gestures,
                                                  objects_.gestureController,
                                                  objects_.installedApps, gesturesPage_));
    gesturesColumn->addStretch(1);
    tabStack_->addWidget(trailPage_);
    tabStack_->addWidget(gesturesPage_);
    // Created here but set by refresh(), which chooses between dimmed and switched off. The tab
    // area owns it once it is installed.
    dimming_ = new QGraphicsOpacityEffect(tabArea_);
    tabArea_->setGraphicsEffect(dimming_);
    return tabArea_;
}

// Remembers the choice, stores it and then redraws. The direct refresh() is needed because the
// view is connected to no signal of the settings store.
void SettingsView::setTab(SettingsTab tab) {
    tab_ = tab;
    objects_.defaults.setValue(QLatin1String(settingsTabKey),
                               QString::fromLatin1(rawValue(tab).data()));
    refresh();
}

TabButton& SettingsView::tabButton(SettingsTab tab) const {
    return tab == SettingsTab::trail ? *trailButton_ : *gesturesButton_;
}

QWidget& SettingsView::tabPage(SettingsTab tab) const {
    return tab == SettingsTab::trail ? *trailPage_ : *gesturesPage_;
}

// The effect keeps its 0.5 even while disabled, so its opacity counts only when it is enabled:
// with the trail on, opacity() still says 0.5 but the area is drawn at 1.
double SettingsView::tabAreaOpacity() const {
    return dimming_->isEnabled() ? dimming_->opacity() : 1.0;
}

// Copies the state of the shared objects into the widgets and calls none of their setters, so it
// can be the slot of their change signals without setting off another round.
void SettingsView::refresh() {
    const bool enabled = objects_.state.enabled();
    const std::optional<KeyCombo>& toggleKey = objects_.state.toggleShortcut();
    const QString toggleKeyText = toggleKey ? QString::fromStdString(KeyNames::combination(
                                                  toggleKey->keyCode, toggleKey->modifiers))
                                            : QString();
    // The key is advertised only when it is both chosen and available; otherwise the hint is empty
    // and the texts below end without parentheses.
    const bool hotKey = toggleKey && objects_.state.toggleShortcutAvailable();
    const QString hint =
        hotKey ? QStringLiteral(" (") + toggleKeyText + QLatin1Char(')') : QString();
    PanelStyle::setAccent(*this, objects_.state.midColor());

    masterSwitch_->setCheckedSilently(enabled);
    masterSwitch_->setToolTip(
        (enabled ? QStringLiteral("Turn trail off") : QStringLiteral("Turn trail on")) + hint);
    compositorNotice_->setText(
        objects_.state.trailDrawable()
            ? QStringLiteral("No compositor: the trail is drawn without glow")
            : QStringLiteral("On GNOME the trail is not drawn yet; letter gestures work"));
    // Hidden only when the trail can be drawn and a compositor runs. Drawable without a compositor
    // shows the glow text; not drawable shows the GNOME text, whether or not a compositor runs.
    compositorNotice_->setVisible(!objects_.state.trailDrawable() ||
                                  !objects_.state.compositorRunning());

    toggleTrailItem_->setText(
        (enabled ? QStringLiteral("Turn Trail Off") : QStringLiteral("Turn Trail On")) + hint);
    // Three cases: no key chosen, a working key shown by name, and a chosen key that is
    // unavailable, where the entry carries the reason instead.
    if (!toggleKey) {
        toggleKeyItem_->setText(QStringLiteral("Trail Toggle Key: None…"));
    } else if (hotKey) {
        toggleKeyItem_->setText(QStringLiteral("Trail Toggle Key: ") + toggleKeyText +
                                QStringLiteral("…"));
    } else {
        // A refused grab: the key recorder is one click away.
        toggleKeyItem_->setText(objects_.state.toggleShortcutKeyMissing()
                                    ? TrailToggleShortcut::missingKeyMessage(*toggleKey)
                                    : TrailToggleShortcut::inUseMessage(*toggleKey));
    }
    // Setting the mark from code emits toggled but not triggered, so it does not reach the handler
    // that changes the registration.
    launchAtLoginItem_->setChecked(objects_.launchAtLogin.startsAtLogin());
    launchAtLoginNoteItem_->setVisible(objects_.launchAtLogin.isSwitchedOffInDesktop());

    const UpdateManager::Status& status = objects_.updates.status();
    switch (status.kind) {
        case UpdateManager::Status::idle:
            updateItem_->setText(QStringLiteral("Check for Updates"));
            break;
        case UpdateManager::Status::checking:
            updateItem_->setText(QStringLiteral("Checking for Updates…"));
            break;
        case UpdateManager::Status::current:
            updateItem_->setText(QStringLiteral("Check for Updates (Up to Date)"));
            break;
        case UpdateManager::Status::available:
            updateItem_->setText(QStringLiteral("Download Version ") + status.update.version);
            break;
    }
    updateItem_->setEnabled(status.kind != UpdateManager::Status::checking);
    const bool available = status.kind == UpdateManager::Status::available;
    bannerRow_->setVisible(available);
    if (available)
        banner_->setVersion(status.update.version);
    banner_->setColor(objects_.state.midColor());

    // Both buttons and the visible page are derived from tab_ on each pass, so they cannot
    // disagree; setChecked() emits no click and so does not lead back into setTab().
    trailButton_->setChecked(tab_ == SettingsTab::trail);
    gesturesButton_->setChecked(tab_ == SettingsTab::gestures);
    gesturesButton_->setBadge(objects_.gestures.activeCount());
    tabStack_->setCurrentWidget(&tabPage(tab_));

    // Turning the trail off disables both tabs, but the header and the switcher lie outside this
    // area, so the master switch can still turn it on again.
    tabArea_->setEnabled(enabled);
    // At full opacity the effect is switched off: drawing through it costs time for nothing.
    dimming_->setOpacity(0.5);
    dimming_->setEnabled(!enabled);

    // The message stays set while its alert is open, and other changes may run refresh()
    // meanwhile; the second condition keeps them from stacking further alerts.
    if (objects_.launchAtLogin.errorMessage() && !launchAtLoginAlert_)
        showLaunchAtLoginError();
}

void SettingsView::showLaunchAtLoginError() {
    const std::optional<QString>& message = objects_.launchAtLogin.errorMessage();
    launchAtLoginAlert_ = new QMessageBox(
        QMessageBox::Warning, QStringLiteral("Couldn’t update Launch at Login"),
        message && !message->isEmpty() ? *message : QStringLiteral("Please try again."),
        QMessageBox::NoButton, this);
    // As the only button, with the reject role, it is also what Escape triggers.
    launchAtLoginAlert_->addButton(QStringLiteral("OK"), QMessageBox::RejectRole);
    launchAtLoginAlert_->setAttribute(Qt::WA_DeleteOnClose);
    // However the alert goes away, the message is dismissed with it.
    connect(launchAtLoginAlert_, &QDialog::finished, this, [this] {
        // The alert deletes itself after closing, so the plain pointer must be reset or it would
        // dangle and keep refresh() from showing a later failure. It goes before the message is
        // cleared, so that a refresh caused by the clearing already sees no open alert.
        launchAtLoginAlert_ = nullptr;
        objects_.launchAtLogin.clearErrorMessage();
    });
    // Returns at once instead of waiting for an answer, so refresh() is not held up; the rest
    // happens in the finished handler.
    launchAtLoginAlert_->open();
}

}  // namespace vantaro
