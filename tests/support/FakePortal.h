// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTest>
#include <gtest/gtest.h>

// The stand-in desktop portal of fake_portal.py, on a test's private bus
// (its address), with the given options ("--answer", "partial", ...). It
// writes a line for every call it takes; commands go to it as lines.
class FakePortal {
public:
    FakePortal(const QString& busAddress, const QStringList& options = {})
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), busAddress);
        m_process.setProcessEnvironment(environment);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // The Debian interpreter, which python3-dbus belongs to.
        m_process.start(QStringLiteral("/usr/bin/python3"),
                        QStringList{QStringLiteral(QUILLORA_FAKE_PORTAL)} + options);
        EXPECT_TRUE(waitForLine(QStringLiteral("ready")))
            << "the fake portal did not start: " << m_process.errorString().toStdString();
    }
    ~FakePortal()
    {
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(3000))
            m_process.kill();
        m_process.waitForFinished();
    }
    FakePortal(const FakePortal&) = delete;
    FakePortal& operator=(const FakePortal&) = delete;

    void command(const QString& line)
    {
        m_process.write((line + u'\n').toUtf8());
        m_process.waitForBytesWritten(1000);
    }

    // Every line written so far.
    QStringList lines()
    {
        m_output += QString::fromUtf8(m_process.readAllStandardOutput());
        QStringList all = m_output.split(u'\n');
        all.removeLast(); // what follows the last line feed
        return all;
    }

    // Waits, running the event loop, until the portal has written a line
    // starting with text.
    bool waitForLine(const QString& text, int timeoutMs = 5000)
    {
        return QTest::qWaitFor(
            [&] {
                for (const QString& line : lines()) {
                    if (line.startsWith(text))
                        return true;
                }
                return false;
            },
            timeoutMs);
    }

private:
    QProcess m_process;
    QString m_output;
};
