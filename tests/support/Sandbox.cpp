// SPDX-License-Identifier: GPL-3.0-or-later

#include "support/Sandbox.h"

#include "app/App.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

// Gives each test its own home, made before the test body and removed after it, with helpers to
// read and write files and start the app.
void Sandbox::SetUp()
{
    m_home = std::make_unique<IsolatedHome>();
    // A fatal failure here makes googletest skip the test body, so it can't run against the user's
    // real home.
    ASSERT_TRUE(m_home->isValid());
}

void Sandbox::TearDown()
{
    m_home.reset();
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
    // A file that can't be opened reads the same as an empty one.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

std::unique_ptr<App> Sandbox::launch(const QStringList& arguments)
{
    auto app = std::make_unique<App>();
    app->launch(parseCommandLine(QStringList{QStringLiteral("quillora")} + arguments));
    return app;
}
