// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/TrayWatch.h"

#include "support/PrivateBus.h"
#include "support/Sandbox.h"

#include <QDBusConnectionInterface>
#include <QSignalSpy>

class TrayWatchTest : public Sandbox {};

// A desktop panel that comes up after the prompter registers the
// StatusNotifier watcher then; the watch tells of it, once per coming.
TEST_F(TrayWatchTest, TellsWhenAStatusNotifierWatcherComesOntoTheBus)
{
    PrivateBus bus(runtimeFolder());
    platform::TrayWatch watch(bus.connect(QStringLiteral("prompter")));
    EXPECT_TRUE(watch.watching());
    QSignalSpy appeared(&watch, &platform::TrayWatch::statusNotifierWatcherAppeared);

    for (int coming = 1; coming <= 2; ++coming) {
        QDBusConnection panel = bus.connect(QStringLiteral("panel%1").arg(coming));
        ASSERT_TRUE(panel.registerService(QStringLiteral("org.kde.StatusNotifierWatcher")));
        EXPECT_TRUE(appeared.wait(5000)) << "coming " << coming;
        EXPECT_EQ(appeared.count(), coming);
        QDBusConnection::disconnectFromBus(panel.name());
    }
}

TEST_F(TrayWatchTest, WithNeitherAnXServerNorABusThereIsNothingToWatch)
{
    platform::TrayWatch watch(QDBusConnection(QStringLiteral("none")));
    EXPECT_FALSE(watch.watching());
}
