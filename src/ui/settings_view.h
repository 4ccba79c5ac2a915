// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

#include <QPointer>
#include <QWidget>
#include <optional>
#include <string_view>

#include "ui/panel_objects.h"

class QAction;
class QGraphicsOpacityEffect;
class QLabel;
class QMenu;
class QMessageBox;
class QStackedLayout;
class QToolButton;

namespace vantaro {

class TabButton;
class ToggleKeyDialog;
class ToggleSwitch;
class UpdateBanner;

enum class SettingsTab { trail, gestures };

std::string_view rawValue(SettingsTab tab);
std::optional<SettingsTab> settingsTabFromRawValue(std::string_view raw);

// The settings content of the panel: the header with the master switch and the "more" menu,
// the update banner, the tab switcher and the area holding both tabs. Every control writes
// straight into the shared objects; the selected tab is kept in `defaults`. A failed change of
// the launch at login registration is reported in an alert.
class SettingsView : public QWidget {
    Q_OBJECT

public:
    static constexpr const char* settingsTabKey = "settingsTab";
    static constexpr int panelWidth = 380;

    explicit SettingsView(PanelObjects objects, QWidget* parent = nullptr);

    SettingsTab tab() const { return tab_; }
    void setTab(SettingsTab tab);

    // Shows the shared objects as they are now (runs by itself after each change).
    void refresh();

    ToggleSwitch& masterSwitch() const { return *masterSwitch_; }
    QLabel& compositorNotice() const { return *compositorNotice_; }
    QLabel& trailNotice() const { return *trailNotice_; }
    QToolButton& moreButton() const { return *moreButton_; }
    QMenu& moreMenu() const { return *moreMenu_; }
    QAction& toggleTrailItem() const { return *toggleTrailItem_; }
    QAction& toggleKeyItem() const { return *toggleKeyItem_; }
    // The dialog that chooses the toggle key, while it is open.
    ToggleKeyDialog* toggleKeyDialog() const;
    QAction& launchAtLoginItem() const { return *launchAtLoginItem_; }
    QAction& launchAtLoginNoteItem() const { return *launchAtLoginNoteItem_; }
    QAction& updateItem() const { return *updateItem_; }
    QAction& resetItem() const { return *resetItem_; }
    QAction& quitItem() const { return *quitItem_; }
    UpdateBanner& updateBanner() const { return *banner_; }
    TabButton& tabButton(SettingsTab tab) const;
    QWidget& tabArea() const { return *tabArea_; }
    QWidget& tabPage(SettingsTab tab) const;
    // The opacity the tab area is drawn at: 1, or 0.5 while the trail is off.
    double tabAreaOpacity() const;

private:
    QWidget* buildHeader();
    QWidget* buildSwitcher();
    QWidget* buildTabArea();
    void buildMenu();
    void chooseUpdateItem();
    void chooseToggleKey();
    void showLaunchAtLoginError();

    PanelObjects objects_;
    SettingsTab tab_ = SettingsTab::trail;

    ToggleSwitch* masterSwitch_ = nullptr;
    QLabel* compositorNotice_ = nullptr;
    QLabel* trailNotice_ = nullptr;
    QToolButton* moreButton_ = nullptr;
    QMenu* moreMenu_ = nullptr;
    QAction* toggleTrailItem_ = nullptr;
    QAction* toggleKeyItem_ = nullptr;
    QPointer<ToggleKeyDialog> toggleKeyDialog_;
    QAction* launchAtLoginItem_ = nullptr;
    QAction* launchAtLoginNoteItem_ = nullptr;
    QAction* updateItem_ = nullptr;
    QAction* resetItem_ = nullptr;
    QAction* quitItem_ = nullptr;
    QWidget* bannerRow_ = nullptr;
    UpdateBanner* banner_ = nullptr;
    TabButton* trailButton_ = nullptr;
    TabButton* gesturesButton_ = nullptr;
    QWidget* tabArea_ = nullptr;
    QStackedLayout* tabStack_ = nullptr;
    QWidget* trailPage_ = nullptr;
    QWidget* gesturesPage_ = nullptr;
    QGraphicsOpacityEffect* dimming_ = nullptr;
    QMessageBox* launchAtLoginAlert_ = nullptr;
};

}  // namespace vantaro
