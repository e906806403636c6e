// SPDX-License-Identifier: GPL-3.0-or-later

#include "bench/Scripts.h"

#include "storage/ScriptFile.h"
#include "testmodes/TestModes.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>

namespace bench {

std::unique_ptr<IsolatedHome> isolate()
{
    // QUILLORA_BENCH_PLATFORM=xcb, with DISPLAY set, runs on an X server.
    const QByteArray platform = qgetenv("QUILLORA_BENCH_PLATFORM");
    // Qt reads this variable while QApplication is constructed; setting it later has no effect.
    qputenv("QT_QPA_PLATFORM", platform.isEmpty() ? QByteArray("offscreen") : platform);
    auto home = std::make_unique<IsolatedHome>();
    if (!home->isValid())
        qFatal("no temporary home for the benchmarks");
    return home;
}

QString demoScript(qsizetype length)
{
    const QString demo = test_modes::demoText() + QStringLiteral("\n\n");
    QString text;
    // Whole copies are added, then the excess is cut: 1,000-unit copies reach 5,000 for a length
    // of 4,900. The appended line breaks keep each copy non-empty, so the loop ends.
    while (text.size() < length)
        text += demo;
    return text.left(length);
}

std::unique_ptr<App> launchWithScript(const QString& script)
{
    auto app = std::make_unique<App>();
    // The constructor has already located the script path, and launch() loads from it, so folder
    // and file must be written in between.
    QDir().mkpath(QFileInfo(app->script().path()).path());
    script_file::save(app->script().path(), script);
    app->launch(parseCommandLine({QStringLiteral("quillora")}));
    QApplication::processEvents();
    return app;
}

} // namespace bench
