// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/App.h"
#include "app/Globals.h"
#include "platform/widgets/Controls.h"
#include "platform/widgets/ScrollView.h"
#include "platform/widgets/Views.h"
#include "platform/x11/WindowSystem.h"
#include "storage/ScriptFile.h"
#include "storage/SettingsTable.h"
#include "support/Sandbox.h"
#include "support/StdErrCapture.h"
#include "ui/MiniMap.h"
#include "ui/PrompterWindow.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QTest>
#include <QTimer>
#include <functional>

namespace {

// Lies outside the basic plane, so QString holds it as two UTF-16 units, a high and a low
// surrogate. Placed after 4,999 letters it straddles the 5,000 unit limit.
const QString kAstral = QString::fromUcs4(U"\U0001F600");

} // namespace

class LaunchTest : public Sandbox {};

TEST_F(LaunchTest, FirstStartShowsThePlaceholderAndCreatesTheDataFolder)
{
    // Guards the premise of the test: the folder found after launch() must be one that launch()
    // made.
    ASSERT_FALSE(QFileInfo::exists(dataHome()));
    const auto app = launch();
    EXPECT_TRUE(QFileInfo(dataFolder()).isDir());
    EXPECT_FALSE(QFileInfo::exists(scriptPath())) << "loading writes nothing";
    EXPECT_EQ(app->script().path(), scriptPath());
    EXPECT_EQ(app->playback().scrollView()->textView()->toPlainText(), script_file::placeholder());
    // The length is pinned as well, because the comparison with placeholder() would still pass if
    // that text itself changed.
    EXPECT_EQ(app->playback().scrollView()->textView()->toPlainText().size(), 191);
    EXPECT_TRUE(app->playback().scrollView()->textView()->isReadOnly());
    EXPECT_FALSE(app->playback().isPlaying());
}

TEST_F(LaunchTest, TheScriptFileDecidesWhatIsShown)
{
    struct Case {
        const char* name;
        QByteArray bytes;
        QString shown;
    };
    // The view takes at most 5,000 UTF-16 units: 6,000 letters show as 5,000. With 4,999 letters
    // and a surrogate pair the cut falls between the two halves, and the high half left over shows
    // as U+FFFD. A file that is empty or is not valid UTF-8 gives the placeholder instead.
    const Case cases[] = {
        {"a script", "Mi guion.\n\nSegundo párrafo.",
         QStringLiteral("Mi guion.\n\nSegundo párrafo.")},
        {"empty file", "", script_file::placeholder()},
        {"not UTF-8", "Hola \xe9t\xe9", script_file::placeholder()},
        {"6,000 units", QByteArray(6000, 'a'), QString(5000, u'a')},
        {"surrogate at 5,000", (QString(4999, u'b') + kAstral).toUtf8(),
         QString(4999, u'b') + QStringLiteral("\uFFFD")},
    };
    for (const Case& c : cases) {
        writeFile(scriptPath(), c.bytes);
        const auto app = launch();
        EXPECT_EQ(app->playback().scrollView()->textView()->toPlainText(), c.shown) << c.name;
        EXPECT_EQ(readFile(scriptPath()), c.bytes) << c.name << ": the file keeps its bytes";
    }
}

TEST_F(LaunchTest, AnUnreadableScriptIsKeptBesideItBeforeTheFirstSaveReplacesIt)
{
    // Both fail as UTF-8 in different ways. In the first, 0xE9 announces a three-byte sequence but
    // a plain letter follows; the second ends after two bytes of a three-byte sequence.
    const QByteArray cases[] = {"Guion de un editor antiguo: \xe9t\xe9",
                                "Cortado a medias \xe2\x82"};
    for (const QByteArray& bytes : cases) {
        // Clears the copy kept in the round before, which would otherwise break the check that
        // only the script is in the folder.
        QDir(dataFolder()).removeRecursively();
        writeFile(scriptPath(), bytes);
        // Starts before launch(), so that a message printed while the script is loaded is counted
        // too.
        StdErrCapture err;
        const auto app = launch();
        EXPECT_EQ(app->playback().scrollView()->textView()->toPlainText(),
                  script_file::placeholder());
        EXPECT_EQ(QDir(dataFolder()).entryList(QDir::Files),
                  QStringList{QStringLiteral("guion.txt")})
            << "nothing is copied while nothing is saved";

        // Enters edit mode; the second click leaves it, which is the first save and the moment the
        // copy is made. The third click enters it again, so that each key typed below causes a
        // further save over a script that is now readable.
        app->controlBar().editButton()->click();
        app->controlBar().editButton()->click(); // leaving edit mode saves the placeholder
        app->controlBar().editButton()->click();
        QTest::keyClicks(app->playback().scrollView()->textView(), QStringLiteral("otra vez"));
        EXPECT_EQ(readFile(scriptPath()),
                  app->playback().scrollView()->textView()->toPlainText().toUtf8());
        const QString kept = dataFolder() + QStringLiteral("/guion.ilegible.txt");
        EXPECT_EQ(readFile(kept), bytes) << "the user's bytes are kept";
        EXPECT_EQ(QDir(dataFolder()).entryList(QDir::Files).size(), 2)
            << "one copy, however many saves";
        // The whole run of saves leaves a single line, which names the copy. A second attempt to
        // keep the original would show up here as a second line.
        EXPECT_EQ(err.lines({QStringLiteral("guion ilegible: ")}),
                  QStringList{QStringLiteral("guion ilegible: el original se guarda en ") + kept});
    }
}

TEST_F(LaunchTest, TheLegacyFolderMovesOnlyWhenItIsTheOnlyOne)
{
    const QString legacy = dataHome() + QStringLiteral("/Marovel");
    // Only the legacy folder exists at this point, which is the condition for the move.
    writeFile(legacy + QStringLiteral("/guion.txt"), "guion antiguo");
    writeFile(legacy + QStringLiteral("/otra.txt"), "otro");
    {
        const auto app = launch();
        EXPECT_EQ(app->playback().scrollView()->textView()->toPlainText(),
                  QStringLiteral("guion antiguo"));
        EXPECT_FALSE(QFileInfo::exists(legacy));
        // The folder moves as a whole: a file that the app has no use for arrives along with the
        // script.
        EXPECT_EQ(readFile(dataFolder() + QStringLiteral("/otra.txt")), QByteArray("otro"));
    }

    // Both folders: the legacy one is left alone and never read.
    writeFile(legacy + QStringLiteral("/guion.txt"), "otro guion antiguo");
    // The first launch left the current folder in place, so both exist now. The text shown is the
    // one moved earlier, not the new legacy script.
    const auto app = launch();
    EXPECT_EQ(app->playback().scrollView()->textView()->toPlainText(),
              QStringLiteral("guion antiguo"));
    EXPECT_EQ(readFile(legacy + QStringLiteral("/guion.txt")), QByteArray("otro guion antiguo"));
}

TEST_F(LaunchTest, ADataHomeThatIsAFileLeavesThePlaceholderAndNothingElse)
{
    // No folder can be created below a plain file, so the script has nowhere to live. Launching
    // must still succeed, and save() has to report the failure through its result.
    writeFile(dataHome(), "not a folder");
    const auto app = launch();
    EXPECT_EQ(app->playback().scrollView()->textView()->toPlainText(), script_file::placeholder());
    EXPECT_FALSE(script_file::save(app->script().path(), QStringLiteral("x")));
}

TEST_F(LaunchTest, ViewsAreAddedInDrawingOrder)
{
    const auto app = launch();
    // Direct children are listed in stacking order, and a later sibling is painted over an earlier
    // one. The background must therefore come first and the control bar last; creating a view
    // earlier, or calling raise() or lower() on one, changes this list.
    const QList<QWidget*> order =
        app->window()->centralWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    const QList<QWidget*> expected{
        app->background(), app->playback().scrollView(), app->clickThroughBanner(),
        app->saveNotice(), app->editMode().counter(),    app->editMode().moreButton(),
        app->miniMap(),    app->controlBar().view()};
    EXPECT_EQ(order, expected);
    EXPECT_TRUE(app->clickThroughBanner()->isHidden());
    EXPECT_TRUE(app->saveNotice()->isHidden());
    EXPECT_TRUE(app->editMode().moreButton()->isHidden());
    // No hot key is bound on this platform: the banner names what works.
    EXPECT_EQ(app->clickThroughBanner()->text(),
              QStringLiteral("  \u26A0\uFE0E CLICS A TRAVÉS ACTIVO \u00B7 abre Quillora otra vez "
                             "para desactivarlo  "));
    // The map must point at the very view that scrolls the script, so the pointers are compared
    // and not the texts.
    EXPECT_EQ(app->miniMap()->textView(), app->playback().scrollView()->textView());
    EXPECT_EQ(app->editMode().moreButton()->text(),
              QStringLiteral("¿Necesitas más? Cuéntanos qué echas de menos"));
    EXPECT_TRUE(app->editMode().moreButton()->isUnderlined());
}

TEST_F(LaunchTest, TestModeComesFromWholeArguments)
{
    struct Case {
        QStringList arguments;
        bool testMode;
    };
    // An argument counts only when all of it matches, case included, so a value after an equals
    // sign or capital letters rule it out. Its position does not matter: the fourth row has it
    // second.
    const Case cases[] = {
        {{}, false},
        {{QStringLiteral("--demo"), QStringLiteral("--invisible")}, false},
        {{QStringLiteral("--snapshot")}, true},
        {{QStringLiteral("--x"), QStringLiteral("--test-magenta")}, true},
        {{QStringLiteral("--snapshot=out.png")}, false},
        {{QStringLiteral("--TEST-MAGENTA")}, false},
    };
    for (const Case& c : cases) {
        const auto app = launch(c.arguments);
        EXPECT_EQ(app->runPolicy().isTestRun(), c.testMode) << c.arguments.join(u' ').toStdString();
    }
}

TEST_F(LaunchTest, ThePanelFloatsFramelessAndTranslucent)
{
    const auto app = launch();
    PrompterWindow* window = app->window();
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(window->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(window->windowFlags() & Qt::NoDropShadowWindowHint);
    EXPECT_TRUE(window->testAttribute(Qt::WA_TranslucentBackground));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Quillora"));
    EXPECT_EQ(window->size(), QSize(760, 460));
    // The central widget is as large as the window, so nothing is lost to a frame, menu or status
    // bar.
    EXPECT_EQ(window->centralWidget()->size(), QSize(760, 460));
    EXPECT_FALSE(app->quitOnLastWindowClosed());
}

TEST_F(LaunchTest, TheInvisibleSettingDecidesCaptureExclusion)
{
    {
        const auto app = launch();
        EXPECT_FALSE(platform::isExcludedFromCapture(app->window()));
    }
    // Each launch that precedes a change sits in its own scope, so the app that read the old value
    // is gone before the new one is written.
    Settings().setText(QStringLiteral("invisible"), QStringLiteral("true"));
    {
        const auto app = launch();
        EXPECT_FALSE(platform::isExcludedFromCapture(app->window())) << "text is not a Boolean";
    }
    Settings().setBool(QStringLiteral("invisible"), true);
    const auto app = launch();
    EXPECT_TRUE(platform::isExcludedFromCapture(app->window()));
}

TEST_F(LaunchTest, TheMapSettingIsReadAtConstruction)
{
    // A bare App without launch() is enough here, and each temporary reads the setting afresh. No
    // value means the map is shown, the text "no" leaves that default alone, and a Boolean false
    // turns it off.
    EXPECT_TRUE(App().showsMap());
    Settings().setText(QStringLiteral("map"), QStringLiteral("no"));
    EXPECT_TRUE(App().showsMap());
    Settings().setBool(QStringLiteral("map"), false);
    EXPECT_FALSE(App().showsMap());
}

TEST_F(LaunchTest, ThePanelReopensWhereItWasLeft)
{
    // Wholly on the offscreen platform's 800 x 800 screen.
    const QRect moved(37, 21, 700, 500);
    {
        const auto app = launch();
        app->window()->setGeometry(moved);
        // Writes the frame at once. A move is otherwise left pending, and the app would be
        // destroyed before the next launch reads the setting.
        app->window()->saveFrameNow();
    }
    const auto app = launch();
    EXPECT_EQ(app->window()->geometry(), moved);
}

TEST_F(LaunchTest, TheStoredFrameIsTheWindowsScreenGeometryAsWrittenByEarlierVersions)
{
    // A settings file as earlier versions wrote it: "x y width height" of
    // the window's top-left corner and size on the virtual desktop.
    QDir().mkpath(QFileInfo(settingsPath()).path());
    writeFile(settingsPath(), "# Quillora settings\nQuilloraWin = \"37 21 700 500\"\n");
    {
        const auto app = launch();
        EXPECT_EQ(app->window()->geometry(), QRect(37, 21, 700, 500));
        app->window()->setGeometry(60, 80, 720, 440);
        app->window()->saveFrameNow();
    }
    // The raw line is compared, quotes and line end included, because reading the value back
    // through Settings would not notice a change in the file format.
    EXPECT_TRUE(readFile(settingsPath()).contains("QuilloraWin = \"60 80 720 440\"\n"))
        << readFile(settingsPath()).toStdString();

    // Without one, the panel opens with its bottom-left corner 400 right of
    // and 300 above that of the offscreen platform's 800 x 800 screen.
    QFile::remove(settingsPath());
    // Qt measures y downwards from the top. The bottom edge lies 300 above the screen's, at 800 -
    // 300 = 500, so the top is at 500 - 460 = 40.
    EXPECT_EQ(launch()->window()->geometry(), QRect(400, 40, 760, 460));
}

TEST_F(LaunchTest, AFrameLeftOffScreenOpensOnScreenAndStaysStoredAsItWas)
{
    struct Case {
        const char* stored;
        QRect opened;
    };
    // A frame is shifted before it is shrunk. In the second row 500 + 760 = 1260 passes the right
    // edge, so x becomes 800 - 760 = 40, while y stays at 100 because 100 + 460 fits. In the third
    // no shift can help, and the size is cut to the screen's 800 x 800.
    const Case cases[] = {
        {"-700 -400 760 460", QRect(0, 0, 760, 460)},
        {"500 100 760 460", QRect(40, 100, 760, 460)},
        {"0 0 20000 20000", QRect(0, 0, 800, 800)},
    };
    for (const Case& c : cases) {
        Settings().setText(QStringLiteral("QuilloraWin"), QString::fromLatin1(c.stored));
        // Taken after the row's value is stored and before the launch, so the comparison below
        // covers every byte of the file.
        const QByteArray settings = readFile(settingsPath());
        const auto app = launch();
        EXPECT_EQ(app->window()->geometry(), c.opened) << c.stored;
        // Even a forced save must not write the corrected frame, since the stored one still stands
        // until the window is moved.
        app->window()->saveFrameNow();
        EXPECT_EQ(readFile(settingsPath()), settings)
            << c.stored << ": written before the user moved it";
    }
    // Out of the window system's coordinate range, a number is as bad as
    // no number: the default frame.
    Settings().setText(QStringLiteral("QuilloraWin"), QStringLiteral("no frame"));
    const QRect defaultFrame = launch()->window()->geometry();
    // Four well-formed numbers, but x is the largest 32-bit int, so adding the width of 100 to
    // find the right edge would overflow. It has to be rejected by range, not by parsing.
    Settings().setText(QStringLiteral("QuilloraWin"), QStringLiteral("2147483647 0 100 100"));
    EXPECT_EQ(launch()->window()->geometry(), defaultFrame);
}

TEST_F(LaunchTest, ClosingThePanelQuits)
{
    const auto app = launch();
    // Queued so that it runs inside exec(): a quit requested before the event loop starts has no
    // effect. The window is the context object, so the call is dropped if the window is destroyed
    // first.
    QTimer::singleShot(0, app->window(), [&] { app->window()->close(); });
    // Ends a loop that would otherwise run for ever, with a code that fails the comparison with 0
    // below.
    QTimer::singleShot(5000, [] { QCoreApplication::exit(99); }); // the panel did not quit
    EXPECT_EQ(QApplication::exec(), 0);
}

TEST_F(LaunchTest, EveryWayOutLeavesThePanelUpUntilThePendingMoveIsWritten)
{
    // The panel goes with the teardown, after the last writes: a quit that
    // closed it first would leave the process writing without a window.
    const auto action = [](const App& app, const QString& title) {
        for (QAction* candidate : app.window()->findChildren<QAction*>()) {
            if (candidate->text() == title)
                return candidate;
        }
        // The cast is needed because every return of a lambda without a declared result must have
        // the same type, and a plain nullptr has its own.
        return static_cast<QAction*>(nullptr);
    };
    // Each entry runs against a fresh app from inside the event loop. They must all end the loop
    // with code 0 and leave the last write to writeBeforeQuit().
    const std::vector<std::pair<const char*, std::function<void(App&)>>> ways{
        {"close", [](App& app) { app.window()->close(); }},
        {"Ctrl+Q", [&](App& app) { action(app, QStringLiteral("Salir de Quillora"))->trigger(); }},
        {"tray",
         [](App& app) {
             app.tray().buildTray();
             // Relies on the quit entry being the last one in the tray menu.
             app.tray().icon()->contextMenu()->actions().constLast()->trigger();
         }},
    };
    int x = 30;
    for (const auto& [way, leave] : ways) {
        const auto app = launch();
        // The rounds use x = 40, 50 and 60. The settings outlive each app, so a repeated place
        // would already be stored and the check that the move is still pending would fail.
        x += 10; // a new place for each way
        app->window()->setGeometry(QRect(x, 21, 700, 500));
        const auto expected = std::optional<QString>(QStringLiteral("%1 21 700 500").arg(x));
        // The copy into a new variable is needed because C++17 does not let a lambda capture a
        // structured binding directly.
        QTimer::singleShot(0, app->window(), [&, leave = leave] { leave(*app); });
        QTimer::singleShot(5000, [] { QCoreApplication::exit(99); }); // it did not quit
        EXPECT_EQ(QApplication::exec(), 0) << way;
        // From here the order of the checks is the point: the loop has ended, the window is still
        // up and the move is not stored yet. Only then does writeBeforeQuit() run, and the new
        // place must be in the settings straight after it.
        EXPECT_TRUE(app->window()->isVisible()) << way;
        EXPECT_NE(Settings().text(QStringLiteral("QuilloraWin")), expected)
            << way << ": not pending";
        app->writeBeforeQuit();
        EXPECT_EQ(Settings().text(QStringLiteral("QuilloraWin")), expected) << way;
    }
}

TEST_F(LaunchTest, RelativeBaseDirectoriesAreIgnoredAndNoHomeMeansNoFiles)
{
    // The XDG base directory rules accept absolute paths only, so both values count as unset and
    // the defaults below the home folder apply.
    qputenv("XDG_DATA_HOME", "reldata");
    qputenv("XDG_CONFIG_HOME", "relconfig");
    {
        const auto app = launch();
        EXPECT_EQ(app->script().path(),
                  home() + QStringLiteral("/.local/share/Quillora/guion.txt"));
        EXPECT_EQ(Settings::standardFilePath(),
                  home() + QStringLiteral("/.config/Quillora/Quillora.conf"));
        // A relative path would resolve against the working directory, so this is where a stray
        // folder would turn up.
        EXPECT_FALSE(QFileInfo::exists(QStringLiteral("reldata")));
    }
    // The two relative values are still set and still ignored, so without HOME no base folder is
    // left. Both paths come out empty, and the app runs on the placeholder.
    qunsetenv("HOME");
    const auto app = launch();
    EXPECT_TRUE(app->script().path().isEmpty());
    EXPECT_TRUE(Settings::standardFilePath().isEmpty());
    EXPECT_FALSE(Settings().setBool(QStringLiteral("map"), false)) << "nowhere to write";
    // An absent value reads as nullopt and not as false, which keeps "never set" apart from
    // "switched off" and lets a caller apply its own default.
    EXPECT_EQ(Settings().boolean(QStringLiteral("map")), std::nullopt);
    EXPECT_EQ(app->playback().scrollView()->textView()->toPlainText(), script_file::placeholder());
}
