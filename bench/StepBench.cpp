// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/App.h"
#include "bench/Scripts.h"
#include "platform/widgets/Controls.h"
#include "platform/widgets/ScrollView.h"
#include "storage/ScriptFile.h"
#include "ui/PrompterWindow.h"

#include <QApplication>
#include <QThread>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <ctime>

// One playback step as the display sees it: the move, then the paint pass
// that it causes, into the window's back buffer. Kept out of line so
// bench/callgrind-step.sh can count its instructions alone.
long long playbackSteps = 0;

// True when it went back to the start, which draws the layers afresh.
[[gnu::noinline]] bool playbackStep(App& app, double maximum)
{
    ++playbackSteps;
    const bool restart = app.playback().scrollView()->visibleRect().y() >= maximum - 1;
    if (restart)
        app.playback().toStart();
    app.playback().move(40.0 / 60.0);
    QApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
    QApplication::processEvents();
    return restart;
}

namespace {

// The CPU time of this thread, in milliseconds: a step's own cost, whatever
// else the machine runs.
double threadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// QUILLORA_PANEL_SIZE=WIDTHxHEIGHT, in device pixels, gives the panel that
// size (on an X server: a 4K panel takes the X-server path there).
void resizePanel(App& app)
{
    const QList<QByteArray> sides = qgetenv("QUILLORA_PANEL_SIZE").split('x');
    if (sides.size() != 2)
        return;
    const double ratio = app.window()->devicePixelRatioF();
    const QSize wanted(int(sides[0].toInt() / ratio), int(sides[1].toInt() / ratio));
    app.window()->move(0, 0);
    app.window()->resize(wanted);
    for (int i = 0; i < 100 && app.window()->size() != wanted; ++i) {
        QThread::msleep(10);
        QApplication::processEvents();
    }
    QApplication::processEvents();
    if (app.window()->size() != wanted)
        qFatal("the panel did not take the size asked for");
}

void BM_PlaybackStep(benchmark::State& state)
{
    const auto app = bench::launchWithScript(bench::demoScript(4900));
    resizePanel(*app);
    app->controlBar().sizeSlider()->setValue(double(state.range(0)));
    app->applyStyle();
    if (state.range(1) == 0) {
        app->controlBar().mapCheckBox()->setChecked(false);
        app->toggleMap();
    }
    QApplication::processEvents();
    const double maximum = app->playback().scrollView()->textView()->contentHeight() -
                           app->playback().scrollView()->visibleRect().height();
    for (int i = 0; i < 60; ++i) // the glyph caches fill during the first second
        playbackStep(*app, maximum);
    // A step past the frame's 16 ms is a frame the reader sees drop: the
    // longest one counts as much as the mean (a restart draws everything
    // afresh, and is left out).
    double longest = 0;
    for (auto _ : state) {
        const double start = threadCpuMs();
        if (!playbackStep(*app, maximum))
            longest = std::max(longest, threadCpuMs() - start);
    }
    state.counters["longest_step_cpu_ms"] = longest;
}
// Arguments: text size, mini map shown.
BENCHMARK(BM_PlaybackStep)
    ->ArgNames({"size", "map"})
    ->Args({48, 1})
    ->Args({48, 0})
    ->Args({120, 1})
    ->Args({120, 0})
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);

void BM_ApplyStyle(benchmark::State& state)
{
    const auto app = bench::launchWithScript(bench::demoScript(5000));
    bool large = false;
    for (auto _ : state) {
        // Alternate sizes so every call really changes the style.
        app->controlBar().sizeSlider()->setValue((large = !large) ? 60 : 48);
        app->applyStyle();
        QApplication::processEvents();
    }
}
BENCHMARK(BM_ApplyStyle)->Unit(benchmark::kMicrosecond);

void BM_LayoutAll(benchmark::State& state)
{
    const auto app = bench::launchWithScript(bench::demoScript(5000));
    for (auto _ : state) {
        app->layoutAll();
        QApplication::processEvents();
    }
}
BENCHMARK(BM_LayoutAll)->Unit(benchmark::kMicrosecond);

void BM_LoadScript(benchmark::State& state)
{
    const auto app = bench::launchWithScript(bench::demoScript(5000));
    for (auto _ : state)
        benchmark::DoNotOptimize(script_file::load(app->script().path()));
}
BENCHMARK(BM_LoadScript)->Unit(benchmark::kMicrosecond);

void BM_SaveScript(benchmark::State& state)
{
    const auto app = bench::launchWithScript(bench::demoScript(5000));
    // Atomic and synced to disk: the disk sets the pace.
    for (auto _ : state)
        app->script().save(app->playback().scrollView()->textView()->toPlainText());
}
BENCHMARK(BM_SaveScript)->Unit(benchmark::kMicrosecond);

void BM_LengthCheckOfOneKeystroke(benchmark::State& state)
{
    const auto app = bench::launchWithScript(bench::demoScript(5000));
    const QString key = QStringLiteral("k");
    for (auto _ : state) {
        // Typing over a one-unit selection in a full script: allowed.
        benchmark::DoNotOptimize(app->editMode().allowsChange(
            app->playback().scrollView()->textView(), TextRange{100, 1}, key));
    }
}
BENCHMARK(BM_LengthCheckOfOneKeystroke)->Unit(benchmark::kNanosecond);

} // namespace
