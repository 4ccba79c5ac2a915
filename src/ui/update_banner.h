// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

#include <QAbstractButton>

#include "common/rgba.h"

namespace vantaro {

// The strip that announces an available update: white text on a gradient of the accent
// colour; clicking it opens the download.
class UpdateBanner : public QAbstractButton {
    Q_OBJECT

public:
    explicit UpdateBanner(QWidget* parent = nullptr);

    void setVersion(const QString& version);
    const QString& version() const { return version_; }
    void setColor(const Rgba& color);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString version_;
    Rgba color_;
};

}  // namespace vantaro
