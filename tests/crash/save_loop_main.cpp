// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
// Saves the settings and the handwriting file in an endless loop, so that a test can kill it at
// random moments and check that what is on disk is always whole. Round n writes n to five
// settings keys, one save each, then a handwriting file whose only stroke starts at x = n. It
// carries on from the round the settings already hold, and says "saving" once it has finished
// that round, which a previous kill may have interrupted.
#include <QCoreApplication>
#include <cstdio>

#include "gestures/gesture_template_store.h"
#include "settings/app_state.h"
#include "settings/settings_store.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 3)
        return 2;
    vantaro::FileSettingsStore store(QString::fromLocal8Bit(argv[1]));
    vantaro::AppState state(store);
    const vantaro::GestureTemplateStore handwriting(QString::fromLocal8Bit(argv[2]));
    const double first = state.trailLength();
    for (double round = first;; ++round) {
        state.setTrailLength(round);
        state.setLinger(round);
        state.setBaseWidth(round);
        state.setGlowSize(round);
        state.setTaper(round);
        handwriting.save({{"A", {{{round, 0}, {round, 100}}}}});
        if (round == first) {
            std::fputs("saving\n", stdout);
            std::fflush(stdout);
        }
    }
}
