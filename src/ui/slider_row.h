// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

#include <QString>
#include <QWidget>
#include <functional>

class QLabel;

namespace vantaro {

class AccentSlider;

// A labelled slider with a value read-out, bound to one numeric setting. Every value the
// slider produces is snapped to the step and clamped to the range before it is written; the
// slider then shows the stored value.
class SliderRow : public QWidget {
    Q_OBJECT

public:
    // The values the slider may take, and how the row names and shows them.
    struct Range {
        QString title;
        double lower = 0;
        double upper = 1;
        double step = 1;
        QString suffix;
        // Applied for the read-out only.
        std::function<double(double)> transform = [](double v) { return v; };

        // The value stored for a raw slider value: the nearest multiple of the step (halves
        // away from zero), clamped to the range.
        double storedValue(double raw) const;
        // "9px", "55%", "0.60s", "0.35": whole numbers for steps of 1 or more and for
        // percentages, two decimals otherwise.
        QString readOut(double value) const;
    };

    SliderRow(Range range, std::function<double()> read, std::function<void(double)> write,
              QWidget* parent = nullptr);

    // Writes the setting for a raw slider value, as a drag to that value does.
    void commit(double raw);
    // Shows the setting's current value.
    void refresh();

    const Range& range() const { return range_; }
    QString readOutText() const;
    AccentSlider& slider() const { return *slider_; }

    // Positions of the slider between the two ends of the range.
    static constexpr int resolution = 1000;

private:
    Range range_;
    std::function<double()> read_;
    std::function<void(double)> write_;
    AccentSlider* slider_;
    QLabel* readOut_;
};

}  // namespace vantaro
