// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "platform/kwin/kwin_input_trust.h"

#include "platform/kwin/kwin_fake_input.h"

namespace vantaro {

// Ties the permission to synthesise input to whether KWin offers fake input. The answer is asked
// of the shared input object each time, which may open its connection, and is not stored here. A
// request changes nothing and only passes a sentence to the report callback, which must be
// callable.
KWinInputTrust::KWinInputTrust(KWinFakeInput& input, Report report)
    : input_(input), report_(std::move(report)) {}

bool KWinInputTrust::isTrusted() {
    return input_.isOffered();
}

void KWinInputTrust::requestTrust() {
    report_(QStringLiteral(
        "cannot press keys: KWin does not offer this program fake input "
        "(org_kde_kwin_fake_input), which it grants only to the program that an installed "
        "desktop entry names by its absolute path, as Vantaro's own entry does"));
}

QString KWinInputTrust::untrustedNote() const {
    return QStringLiteral(
        "Pressing keys needs KWin's fake input, which KWin grants only to a program that its "
        "installed desktop entry names. The installed Vantaro's entry does: start the "
        "installed program.");
}

}  // namespace vantaro
