#include "support/Sandbox.h"

#include "app/App.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

void Sandbox::SetUp()
{
    m_dir = std::make_unique<QTemporaryDir>();
    ASSERT_TRUE(m_dir->isValid());
    m_oldHome = qgetenv("HOME");
    m_oldConfig = qgetenv("XDG_CONFIG_HOME");
    m_oldData = qgetenv("XDG_DATA_HOME");
    m_oldRuntime = qgetenv("XDG_RUNTIME_DIR");
    m_oldBus = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    qputenv("HOME", home().toUtf8());
    qputenv("XDG_CONFIG_HOME", configHome().toUtf8());
    qputenv("XDG_DATA_HOME", dataHome().toUtf8());
    // The single-instance socket goes here; no test reaches a session bus.
    ASSERT_TRUE(QDir().mkdir(runtimeFolder()));
    QFile::setPermissions(runtimeFolder(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", runtimeFolder().toUtf8());
    qputenv("DBUS_SESSION_BUS_ADDRESS",
            "unix:path=" + (home() + QStringLiteral("/no-bus")).toUtf8());
}

void Sandbox::TearDown()
{
    qputenv("HOME", m_oldHome);
    qputenv("XDG_CONFIG_HOME", m_oldConfig);
    qputenv("XDG_DATA_HOME", m_oldData);
    qputenv("XDG_RUNTIME_DIR", m_oldRuntime);
    qputenv("DBUS_SESSION_BUS_ADDRESS", m_oldBus);
    m_dir.reset();
}

void Sandbox::writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size());
}

QByteArray Sandbox::readFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

std::unique_ptr<App> Sandbox::launch(const QStringList& arguments)
{
    auto app = std::make_unique<App>();
    app->applicationDidFinishLaunching(QStringList{QStringLiteral("quillora")} + arguments);
    return app;
}
