// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/App.h"
#include "platform/widgets/Views.h"
#include "support/Sandbox.h"
#include "ui/PrompterWindow.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QTimer>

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
