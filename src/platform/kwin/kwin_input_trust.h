// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

#include <QString>
#include <functional>

#include "platform/accessibility_trust.h"

namespace vantaro {

class KWinFakeInput;

// On Plasma Wayland a program may synthesise input when KWin offers it fake input, which KWin
// grants through the program's installed desktop entry; nothing can be asked for at run time,
// so a request gets `report` a sentence saying what is missing.
class KWinInputTrust final : public AccessibilityTrust {
public:
    using Report = std::function<void(const QString&)>;

    KWinInputTrust(KWinFakeInput& input, Report report);

    bool isTrusted() override;
    void requestTrust() override;
    QString untrustedNote() const override;

private:
    KWinFakeInput& input_;
    Report report_;
};

}  // namespace vantaro
