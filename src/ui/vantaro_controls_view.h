#pragma once

#include <QWidget>
#include <functional>

class QStackedLayout;

namespace vantaro {

class AppState;
class CompositorMonitor;
class GestureSettings;
class ReadyFlag;
class SettingsStore;
class SettingsView;
class UpdateManager;

// The root of the panel: "Starting Vantaro…" until start-up is ready, the settings after.
// Each time the settings are put on screen it calls `configureTrail`, which is idempotent.
class VantaroControlsView : public QWidget {
    Q_OBJECT

public:
    struct Shared {
        AppState& state;
        GestureSettings& gestures;
        SettingsStore& defaults;
        UpdateManager& updates;
        const CompositorMonitor& compositor;
        const ReadyFlag& isReady;
        std::function<void()> configureTrail;
    };

    explicit VantaroControlsView(Shared shared, QWidget* parent = nullptr);

    // None until start-up is ready.
    SettingsView* settingsView() const { return settings_; }

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();

    Shared shared_;
    QStackedLayout* stack_;
    QWidget* placeholder_;
    SettingsView* settings_ = nullptr;
};

}  // namespace vantaro
