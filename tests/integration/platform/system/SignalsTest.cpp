// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/system/Signals.h"

#include "app/App.h"
#include "storage/Settings.h"
#include "support/Sandbox.h"
#include "ui/PrompterWindow.h"

#include <QApplication>
#include <QTimer>
#include <csignal>

// Raises each of three termination signals in a running application and checks the exit status and
// that the window's last frame reached the settings.
class SignalsTest : public Sandbox {};

TEST_F(SignalsTest, ATerminationSignalQuitsWithItsStatusAndKeepsThePendingFrame)
{
    platform::quitOnTerminationSignals();
    for (const int number : {SIGTERM, SIGINT, SIGHUP}) {
        // Each signal gets a frame of its own, so one left from an earlier round cannot pass:
        // SIGTERM, 15, gives x 45 and status 143.
        const QRect moved(30 + number, 40, 600, 400);
        {
            const auto app = launch();
            app->window()->setGeometry(moved); // written once the frame has been still a while
            QTimer::singleShot(0, app.get(), [number] { std::raise(number); });
            QTimer::singleShot(5000, app.get(), [] { QCoreApplication::exit(99); }); // no quit
            EXPECT_EQ(QApplication::exec(), 128 + number);
        }
        EXPECT_EQ(Settings().text(QStringLiteral("QuilloraWin")),
                  QStringLiteral("%1 40 600 400").arg(30 + number))
            << "signal " << number;
    }
}
