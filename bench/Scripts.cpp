#include "bench/Scripts.h"

#include "storage/ScriptFile.h"
#include "testmodes/TestModes.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

namespace bench {

std::unique_ptr<QTemporaryDir> isolate()
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    auto home = std::make_unique<QTemporaryDir>();
    qputenv("HOME", home->path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (home->path() + QStringLiteral("/config")).toUtf8());
    qputenv("XDG_DATA_HOME", (home->path() + QStringLiteral("/data")).toUtf8());
    return home;
}

QString demoScript(qsizetype length)
{
    const QString demo = test_modes::demoText() + QStringLiteral("\n\n");
    QString text;
    while (text.size() < length)
        text += demo;
    return text.left(length);
}

std::unique_ptr<App> launchWithScript(const QString& script)
{
    auto app = std::make_unique<App>();
    QDir().mkpath(QFileInfo(app->file).path());
    script_file::save(app->file, script);
    app->applicationDidFinishLaunching({QStringLiteral("quillora")});
    QApplication::processEvents();
    return app;
}

} // namespace bench
