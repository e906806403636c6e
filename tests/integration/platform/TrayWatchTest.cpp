// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/TrayWatch.h"

#include "support/PrivateBus.h"
#include "support/Sandbox.h"

#include <QDBusConnectionInterface>
#include <QSignalSpy>
#include <QThread>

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

namespace {

// The part of a panel's StatusNotifier watcher the prompter reads: whether a
// host shows the items.
class FakeWatcher : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
    Q_PROPERTY(bool IsStatusNotifierHostRegistered READ hostRegistered)

public:
    explicit FakeWatcher(bool host) : m_host(host) {}
    bool hostRegistered() const { return m_host; }

private:
    bool m_host;
};

} // namespace

// Whether an icon made now would go to a StatusNotifier host: only with a
// watcher on the bus that says it has one.
TEST_F(TrayWatchTest, TellsWhetherTheWatcherHasAHost)
{
    PrivateBus bus(runtimeFolder());
    platform::TrayWatch watch(bus.connect(QStringLiteral("prompter")));
    EXPECT_FALSE(watch.statusNotifierHostRegistered()) << "no watcher";

    for (const bool host : {false, true}) {
        QDBusConnection panel = bus.connect(QStringLiteral("panel%1").arg(int(host)));
        // The watcher answers from a thread of its own, as another process
        // would, while the prompter's call blocks this one.
        QThread thread;
        FakeWatcher watcher(host);
        watcher.moveToThread(&thread);
        thread.start();
        ASSERT_TRUE(panel.registerObject(QStringLiteral("/StatusNotifierWatcher"), &watcher,
                                         QDBusConnection::ExportAllProperties));
        ASSERT_TRUE(panel.registerService(QStringLiteral("org.kde.StatusNotifierWatcher")));
        EXPECT_EQ(watch.statusNotifierHostRegistered(), host);
        QDBusConnection::disconnectFromBus(panel.name());
        thread.quit();
        thread.wait();
    }
    EXPECT_FALSE(watch.statusNotifierHostRegistered()) << "the watcher went";
}

TEST_F(TrayWatchTest, WithNoBusThereIsNoHost)
{
    platform::TrayWatch watch(QDBusConnection(QStringLiteral("none")));
    EXPECT_FALSE(watch.statusNotifierHostRegistered());
}

#include "TrayWatchTest.moc"
