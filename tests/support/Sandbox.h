// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "support/IsolatedHome.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>
#include <memory>

class App;

// A fresh HOME for each test (IsolatedHome), with the paths the prompter
// uses inside it.
class Sandbox : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    QString home() const { return m_home->home(); }
    QString dataHome() const { return m_home->dataHome(); }
    QString configHome() const { return m_home->configHome(); }
    QString dataFolder() const { return dataHome() + QStringLiteral("/Quillora"); }
    QString scriptPath() const { return dataFolder() + QStringLiteral("/guion.txt"); }
    QString runtimeFolder() const { return m_home->runtimeFolder(); }
    QString cacheHome() const { return m_home->cacheHome(); }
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
    std::unique_ptr<IsolatedHome> m_home;
};
