// Saves settings in an endless loop, so that a test can kill it at random moments and check
// that what is on disk is always whole. Each round writes the same value to five keys.
#include <QCoreApplication>
#include <cstdio>

#include "settings/app_state.h"
#include "settings/settings_store.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 2) return 2;
    vantaro::FileSettingsStore store(QString::fromLocal8Bit(argv[1]));
    vantaro::AppState state(store);
    for (double round = 1;; ++round) {
        state.setTrailLength(round);
        state.setLinger(round);
        state.setBaseWidth(round);
        state.setGlowSize(round);
        state.setTaper(round);
        if (round == 1) {
            std::fputs("saving\n", stdout);  // the test kills only once a whole round is saved
            std::fflush(stdout);
        }
    }
}
