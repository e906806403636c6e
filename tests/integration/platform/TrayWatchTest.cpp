// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/TrayWatch.h"

#include "support/PrivateBus.h"
#include "support/Sandbox.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QSignalSpy>
#include <QTest>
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

// The watcher's going, and a host's coming or going that the watcher tells
// of, are told too; the same signal from a process that is not the watcher
// is not. The watcher is named by its process, which differs at each start.
TEST_F(TrayWatchTest, TellsWhenTheWatcherGoesAndWhenItsHostComesOrGoes)
{
    PrivateBus bus(runtimeFolder());
    platform::TrayWatch watch(bus.connect(QStringLiteral("prompter")));
    QSignalSpy appeared(&watch, &platform::TrayWatch::statusNotifierWatcherAppeared);
    QSignalSpy gone(&watch, &platform::TrayWatch::statusNotifierWatcherGone);
    QSignalSpy host(&watch, &platform::TrayWatch::statusNotifierHostChanged);
    EXPECT_EQ(watch.statusNotifierWatcher(), QString());
    EXPECT_FALSE(watch.xembedTrayPresent()) << "the offscreen platform has no X server";

    QDBusConnection panel = bus.connect(QStringLiteral("panel"));
    ASSERT_TRUE(panel.registerService(QStringLiteral("org.kde.StatusNotifierWatcher")));
    ASSERT_TRUE(appeared.wait(5000));
    EXPECT_EQ(watch.statusNotifierWatcher(), panel.baseService());

    const auto signal = [](const char* name) {
        return QDBusMessage::createSignal(QStringLiteral("/StatusNotifierWatcher"),
                                          QStringLiteral("org.kde.StatusNotifierWatcher"),
                                          QString::fromLatin1(name));
    };
    QDBusConnection other = bus.connect(QStringLiteral("other"));
    other.send(signal("StatusNotifierHostRegistered"));
    panel.send(signal("StatusNotifierHostRegistered"));
    ASSERT_TRUE(host.wait(5000));
    panel.send(signal("StatusNotifierHostUnregistered"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return host.size() == 2; }, 5000));
    QTest::qWait(100);
    EXPECT_EQ(host.size(), 2) << "only the watcher's own signals count";

    // The panel's process ends (its connection closes once no one holds it).
    const QString panelName = panel.name();
    panel = QDBusConnection(QStringLiteral("none"));
    QDBusConnection::disconnectFromBus(panelName);
    ASSERT_TRUE(gone.wait(5000));
    EXPECT_EQ(watch.statusNotifierWatcher(), QString());
    EXPECT_EQ(appeared.size(), 1);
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
