// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QDBusConnection>
#include <QProcess>
#include <QString>
#include <gtest/gtest.h>

// A session bus of the test's own: a dbus-daemon listening in folder, ended
// with the object. No test reaches any other bus, and its configuration has
// no service folders, so no installed service is activated into a test.
class PrivateBus {
public:
    explicit PrivateBus(const QString& folder)
        : m_address(QStringLiteral("unix:path=%1/bus").arg(folder))
    {
        m_daemon.setProgram(QStringLiteral("dbus-daemon"));
        m_daemon.setArguments({QStringLiteral("--config-file=" QUILLORA_TEST_BUS_CONFIG),
                               QStringLiteral("--nofork"), QStringLiteral("--nopidfile"),
                               QStringLiteral("--print-address"),
                               QStringLiteral("--address=") + m_address});
        m_daemon.start();
        // The address is printed once the daemon listens.
        EXPECT_TRUE(m_daemon.waitForReadyRead(5000)) << m_daemon.errorString().toStdString();
    }
    ~PrivateBus()
    {
        for (const QString& name : m_names)
            QDBusConnection::disconnectFromBus(name);
        m_daemon.kill();
        m_daemon.waitForFinished();
    }
    PrivateBus(const PrivateBus&) = delete;
    PrivateBus& operator=(const PrivateBus&) = delete;

    QString address() const { return m_address; }

    // A connection of its own to this bus, under a name unique to it.
    QDBusConnection connect(const QString& name)
    {
        m_names << name;
        return QDBusConnection::connectToBus(m_address, name);
    }

private:
    const QString m_address;
    QProcess m_daemon;
    QStringList m_names;
};
