#include "app/App.h"
#include "platform/Controls.h"
#include "platform/ScrollView.h"
#include "storage/ScriptFile.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <benchmark/benchmark.h>

namespace {

// A full script: demo-like paragraphs repeated to the length limit.
QString fullScript()
{
    QString text;
    for (int n = 1; text.size() < 5000; ++n)
        text += QStringLiteral("Párrafo %1. Este es un guion de prueba para comprobar el mapa del "
                               "texto.\n\n")
                    .arg(n);
    return text.left(5000);
}

std::unique_ptr<App> launchWithFullScript(double size, bool showMap)
{
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    QDir().mkpath(data + QStringLiteral("/Quillora"));
    QFile file(data + QStringLiteral("/Quillora/guion.txt"));
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(fullScript().toUtf8());
    file.close();
    auto app = std::make_unique<App>();
    app->applicationDidFinishLaunching({QStringLiteral("quillora")});
    app->sSize->setDoubleValue(size);
    app->applyStyle();
    if (!showMap) {
        app->mapChk->setState(0);
        app->toggleMap();
    }
    QApplication::processEvents();
    return app;
}

} // namespace

// One playback step as the display sees it: the move, then the paint pass
// that it causes, into the window's back buffer. Kept out of line so
// bench/callgrind-step.sh can count its instructions alone.
long long playbackSteps = 0;

[[gnu::noinline]] void playbackStep(App& app, double maximum)
{
    ++playbackSteps;
    if (app.scroll->contentBounds().y() >= maximum - 1)
        app.toStart();
    app.move(40.0 / 60.0);
    QApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
    QApplication::processEvents();
}

namespace {

void BM_PlaybackStep(benchmark::State& state)
{
    const auto app = launchWithFullScript(double(state.range(0)), state.range(1) != 0);
    const double maximum = app->tv->frameHeight() - app->scroll->contentBounds().height();
    for (int i = 0; i < 60; ++i) // the glyph caches fill during the first second
        playbackStep(*app, maximum);
    for (auto _ : state)
        playbackStep(*app, maximum);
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

} // namespace
