#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

class App;

// A fresh HOME for each test: HOME, XDG_CONFIG_HOME and XDG_DATA_HOME point
// into a temporary folder that is removed afterwards.
class Sandbox : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    QString home() const { return m_dir->path(); }
    QString dataHome() const { return home() + QStringLiteral("/data"); }
    QString configHome() const { return home() + QStringLiteral("/config"); }
    QString dataFolder() const { return dataHome() + QStringLiteral("/Quillora"); }
    QString scriptPath() const { return dataFolder() + QStringLiteral("/guion.txt"); }
    QString runtimeFolder() const { return home() + QStringLiteral("/runtime"); }
    QString settingsPath() const
    {
        return configHome() + QStringLiteral("/Quillora/Quillora.conf");
    }

    // Creates the folder of a path and writes the bytes there.
    static void writeFile(const QString& path, const QByteArray& bytes);
    static QByteArray readFile(const QString& path);

    // A controller constructed and launched with the given arguments (the
    // program name is added in front).
    std::unique_ptr<App> launch(const QStringList& arguments = {});

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QByteArray m_oldHome, m_oldConfig, m_oldData, m_oldRuntime, m_oldBus;
};
