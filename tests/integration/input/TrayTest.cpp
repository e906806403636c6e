// SPDX-License-Identifier: GPL-3.0-or-later

#include "input/Tray.h"

#include "app/App.h"
#include "platform/TrayWatch.h"
#include "platform/dbus/StatusNotifierItem.h"
#include "platform/widgets/Views.h"
#include "support/PrivateBus.h"
#include "support/Sandbox.h"
#include "ui/PrompterWindow.h"

#include <QAction>
#include <QApplication>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <QMenu>
#include <QMutex>
#include <QSignalSpy>
#include <QSystemTrayIcon>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <atomic>

class TrayTest : public Sandbox {
protected:
    static QAction* item(App& app, const QString& title)
    {
        for (QAction* action : app.tray().icon()->contextMenu()->actions()) {
            if (action->text() == title)
                return action;
        }
        ADD_FAILURE() << "no tray item " << title.toStdString();
        return nullptr;
    }
};

TEST_F(TrayTest, OnlyADesktopWithATrayGetsTheIcon)
{
    ASSERT_FALSE(QSystemTrayIcon::isSystemTrayAvailable()) << "the offscreen platform has no tray";
    EXPECT_EQ(launch()->tray().icon(), nullptr);
}

TEST_F(TrayTest, TheMenuOffersTheWindowActionsAndQuitting)
{
    const auto app = launch();
    app->tray().buildTray();
    QStringList titles;
    for (const QAction* action : app->tray().icon()->contextMenu()->actions())
        titles << (action->isSeparator() ? QStringLiteral("-") : action->text());
    EXPECT_EQ(titles, (QStringList{"Mostrar/ocultar ventana", "Pausar o seguir el texto",
                                   "Clics a través", "-", "Salir de Quillora"}));
    EXPECT_EQ(app->tray().icon()->toolTip(), QStringLiteral("Quillora"));
    EXPECT_FALSE(app->tray().icon()->icon().isNull());
}

TEST_F(TrayTest, EachItemDrivesItsAction)
{
    const auto app = launch();
    app->tray().buildTray();
    PrompterWindow* window = app->window();

    item(*app, "Mostrar/ocultar ventana")->trigger();
    EXPECT_FALSE(window->isOnScreen());
    item(*app, "Pausar o seguir el texto")->trigger(); // shows the panel and plays
    EXPECT_TRUE(window->isOnScreen());
    EXPECT_TRUE(app->playback().isPlaying());

    // The check mark shows the state, whichever way it was changed.
    QAction* clicks = item(*app, "Clics a través");
    clicks->trigger();
    EXPECT_TRUE(app->isClickThrough());
    EXPECT_TRUE(clicks->isChecked());
    app->hotKey(3);
    EXPECT_FALSE(app->isClickThrough());
    EXPECT_FALSE(clicks->isChecked());

    // A left click shows or hides the panel; other clicks leave it be.
    emit app->tray().icon()->activated(QSystemTrayIcon::Context);
    EXPECT_TRUE(window->isOnScreen());
    emit app->tray().icon()->activated(QSystemTrayIcon::Trigger);
    EXPECT_FALSE(window->isOnScreen());
    EXPECT_FALSE(app->playback().isPlaying()) << "hidden, it pauses";
    emit app->tray().icon()->activated(QSystemTrayIcon::Trigger);
    EXPECT_TRUE(window->isOnScreen());

    QTimer::singleShot(0, [&] { item(*app, "Salir de Quillora")->trigger(); });
    QTimer::singleShot(5000, [] { QCoreApplication::exit(99); }); // it did not quit
    EXPECT_EQ(QApplication::exec(), 0);
}

namespace {

// A panel's StatusNotifier watcher: it lists the items that register and
// says whether a host shows them, as the test sets it.
class PanelWatcher : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
    Q_PROPERTY(bool IsStatusNotifierHostRegistered READ hostRegistered)

public:
    std::atomic<bool> host = false;
    bool hostRegistered() const { return host; }
    QStringList registered() const
    {
        const QMutexLocker lock(&m_mutex);
        return m_registered;
    }

public slots:
    void RegisterStatusNotifierItem(const QString& service)
    {
        const QMutexLocker lock(&m_mutex);
        m_registered << service;
    }

private:
    mutable QMutex m_mutex;
    QStringList m_registered;
};

// A desktop panel's process on the bus, with its watcher, answering from a
// thread of its own as another process would while the prompter's
// questions block this one.
class Panel {
public:
    Panel(PrivateBus& bus, const QString& name, bool host) : m_connection(bus.connect(name))
    {
        watcher.host = host;
        watcher.moveToThread(&m_thread);
        m_thread.start();
        const QString path = QStringLiteral("/StatusNotifierWatcher");
        EXPECT_TRUE(m_connection.registerObject(path, &watcher,
                                                QDBusConnection::ExportAllSlots |
                                                    QDBusConnection::ExportAllProperties));
        EXPECT_TRUE(m_connection.registerService(QStringLiteral("org.kde.StatusNotifierWatcher")));
    }
    ~Panel()
    {
        QDBusConnection::disconnectFromBus(m_connection.name());
        m_thread.quit();
        m_thread.wait();
    }
    Panel(const Panel&) = delete;
    Panel& operator=(const Panel&) = delete;

    // A host registers with the watcher, or leaves it, and the watcher says so.
    void setHost(bool host)
    {
        watcher.host = host;
        m_connection.send(
            QDBusMessage::createSignal(QStringLiteral("/StatusNotifierWatcher"),
                                       QStringLiteral("org.kde.StatusNotifierWatcher"),
                                       host ? QStringLiteral("StatusNotifierHostRegistered")
                                            : QStringLiteral("StatusNotifierHostUnregistered")));
    }
    // Calls the prompter's item, and waits for the answer.
    QDBusMessage call(const QString& service, const QString& path, const QString& interface,
                      const QString& method, const QVariantList& arguments)
    {
        QDBusMessage message = QDBusMessage::createMethodCall(service, path, interface, method);
        message.setArguments(arguments);
        QDBusPendingCall pending = m_connection.asyncCall(message, 5000);
        EXPECT_TRUE(QTest::qWaitFor([&] { return pending.isFinished(); }, 6000));
        return pending.reply();
    }
    bool has(const QString& name) { return m_connection.interface()->isServiceRegistered(name); }

    PanelWatcher watcher;

private:
    QDBusConnection m_connection;
    QThread m_thread;
};

} // namespace

// The icon is an item of the prompter's own while a watcher has a host, and
// only then; each watcher gets it once. (The offscreen platform has no
// XEmbed tray, so otherwise there is none.)
TEST_F(TrayTest, TheIconIsAnItemWhileAStatusNotifierHostShowsItems)
{
    PrivateBus bus(runtimeFolder());
    QWidget window;
    Tray tray(window);
    platform::TrayWatch watch(bus.connect(QStringLiteral("prompter")));
    QSignalSpy changed(&tray, &Tray::changed);
    tray.follow(watch);
    EXPECT_EQ(tray.item(), nullptr);
    EXPECT_FALSE(tray.isShown());
    const auto settled = [&](bool shown) {
        return QTest::qWaitFor([&] { return tray.isShown() == shown; }, 5000);
    };

    // Plasma at login: the watcher comes before its host.
    auto panel = std::make_unique<Panel>(bus, QStringLiteral("panel1"), false);
    int seen = int(changed.size());
    ASSERT_TRUE(QTest::qWaitFor([&] { return changed.size() > seen; }, 5000));
    EXPECT_EQ(tray.item(), nullptr) << "no host shows an item yet";
    EXPECT_EQ(tray.icon(), nullptr);

    panel->setHost(true);
    ASSERT_TRUE(settled(true));
    ASSERT_NE(tray.item(), nullptr);
    const QString first = tray.item()->serviceName();
    EXPECT_EQ(panel->watcher.registered(), QStringList{first});

    // The host goes: so does the item, name and all, and it comes back
    // when the host does.
    panel->setHost(false);
    ASSERT_TRUE(settled(false));
    EXPECT_EQ(tray.item(), nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !panel->has(first); }, 5000));
    panel->setHost(true);
    ASSERT_TRUE(settled(true));
    EXPECT_EQ(panel->watcher.registered(), (QStringList{first, tray.item()->serviceName()}));

    // The panel restarts: the new watcher lists the item once, and a second
    // host on it changes nothing.
    panel.reset();
    ASSERT_TRUE(settled(false));
    panel = std::make_unique<Panel>(bus, QStringLiteral("panel2"), true);
    ASSERT_TRUE(settled(true));
    seen = int(changed.size());
    panel->setHost(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return changed.size() > seen; }, 5000));
    QTest::qWait(200);
    EXPECT_EQ(panel->watcher.registered(), QStringList{tray.item()->serviceName()});

    // A click on the item, and the menu's entries, are the tray's.
    QSignalSpy toggled(&tray, &Tray::toggleVisibleChosen);
    QSignalSpy clickThrough(&tray, &Tray::clickThroughChosen);
    const QString service = tray.item()->serviceName();
    using platform::StatusNotifierItem;
    panel->call(service, StatusNotifierItem::kItemPath,
                QStringLiteral("org.kde.StatusNotifierItem"), QStringLiteral("Activate"), {0, 0});
    panel->call(service, StatusNotifierItem::kMenuPath, QStringLiteral("com.canonical.dbusmenu"),
                QStringLiteral("Event"),
                {3, QStringLiteral("clicked"), QVariant::fromValue(QDBusVariant(0)), 0u});
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return toggled.size() == 1 && clickThrough.size() == 1; }, 5000));
    tray.setClickThrough(true);
    const QDBusMessage property = panel->call(
        service, StatusNotifierItem::kMenuPath, QStringLiteral("com.canonical.dbusmenu"),
        QStringLiteral("GetProperty"), {3, QStringLiteral("toggle-state")});
    EXPECT_EQ(property.arguments().value(0).value<QDBusVariant>().variant(), 1);
}

#include "TrayTest.moc"
