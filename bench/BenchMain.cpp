// SPDX-License-Identifier: GPL-3.0-or-later

#include "bench/Scripts.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <cstdio>

int main(int argc, char** argv)
{
    const auto home = bench::isolate();
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // bench/callgrind-step.sh divides the instructions it counted by this.
    extern long long playbackSteps;
    std::fprintf(stderr, "playback steps: %lld\n", playbackSteps);
    return 0;
}
