// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

#include <QObject>

namespace vantaro {

// Whether start-up has got far enough for the settings to be shown. Starts false, turns true
// once and stays so; observers hear `changed` once it has turned.
class ReadyFlag : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    bool isReady() const { return ready_; }
    void setReady() {
        if (ready_)
            return;
        ready_ = true;
        emit changed();
    }

signals:
    void changed();

private:
    bool ready_ = false;
};

}  // namespace vantaro
