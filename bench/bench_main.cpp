// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include <benchmark/benchmark.h>
#include <QGuiApplication>

int main(int argc, char** argv) {
    // Drawing benchmarks need a QGuiApplication (fonts) but no display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
