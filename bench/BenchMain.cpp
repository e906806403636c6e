#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>

// Benchmarks run on the offscreen platform in a throw-away HOME, so they
// neither need a display nor touch the user's script and settings.
int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/config")).toUtf8());
    qputenv("XDG_DATA_HOME", (home.path() + QStringLiteral("/data")).toUtf8());
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // bench/callgrind-step.sh divides the instructions it counted by this.
    extern long long playbackSteps;
    std::fprintf(stderr, "playback steps: %lld\n", playbackSteps);
    return 0;
}
