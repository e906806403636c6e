// SPDX-License-Identifier: GPL-3.0-or-later

#include "testmodes/TestModes.h"

#include "app/App.h"
#include "platform/widgets/Controls.h"
#include "platform/widgets/ScrollView.h"
#include "platform/widgets/Views.h"
#include "platform/x11/WindowSystem.h"
#include "storage/ScriptFile.h"
#include "storage/SettingsFormat.h"
#include "storage/SettingsTable.h"
#include "support/FileSizeLimit.h"
#include "support/Sandbox.h"
#include "ui/PrompterWindow.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTest>
#include <QTimer>

namespace {

// Fully opaque. QColor compares the alpha as well, so a match below also shows that the opacity of
// the panel is 1.
const QColor kMagenta = QColor::fromRgbF(1, 0, 1, 1);
const QString kShortScript = QStringLiteral("Hola.");

QString joined(const QStringList& arguments)
{
    return arguments.join(u' ');
}

} // namespace

// Launches the application with command-line options and checks what each changes on screen and
// what, if anything, it leaves on disk. The test run, the snapshot run and an ordinary run differ
// most in what they store, so many checks look at the keys of the settings file.
class TestModesTest : public Sandbox {
protected:
    // The settings keys on disk.
    QStringList storedKeys() const
    {
        // The map is a QMap, so the keys come out sorted and a comparison does not depend on their
        // order in the file.
        return settings_format::parse(readFile(settingsPath())).keys();
    }
};

TEST_F(TestModesTest, TestModeGivesAnOpaqueMagentaPanelAtTheTestFrameAndStoresOnlyTheFrame)
{
    writeFile(scriptPath(), kShortScript.toUtf8());
    const auto app = launch({QStringLiteral("--test-magenta")});

    EXPECT_EQ(app->controlBar().backgroundColorButton()->color(), kMagenta);
    EXPECT_EQ(app->controlBar().opacitySlider()->value(), 1.0);
    // The button and the slider above hold only the chosen values; this is the colour that the
    // panel is filled with.
    EXPECT_EQ(app->background()->fillColor(), kMagenta) << "the style was applied";

    // Its bottom-left corner 200 right of and 400 above the bottom-left
    // corner of the offscreen platform's 800 × 800 screen.
    EXPECT_EQ(app->window()->geometry(), QRect(200, 0, 600, 400));
    // Qt measures y from the top: the panel's bottom edge is at 800 - 400 = 400, and with a height
    // of 400 its top is at 0. The checks from here on show that the views inside followed the new
    // size.
    EXPECT_EQ(app->window()->centralWidget()->size(), QSize(600, 400));
    EXPECT_EQ(app->controlBar().view()->width(), 600) << "the resize laid the views out again";
    EXPECT_EQ(app->background()->geometry(), QRect(0, 0, 600, 400));

    // Writes the frame at once, so that the file can be read on the next line.
    app->window()->saveFrameNow();
    EXPECT_EQ(storedKeys(), QStringList{QStringLiteral("QuilloraWin")})
        << "the controls were set without their actions";
    EXPECT_EQ(readFile(scriptPath()), kShortScript.toUtf8());
}

TEST_F(TestModesTest, WhatTheUserChangesInATestRunIsAppliedButNeverStored)
{
    for (const QString& option : {QStringLiteral("--test-magenta"), QStringLiteral("--snapshot")}) {
        // Keys stored in the first pass would otherwise be counted against the second.
        QFile::remove(settingsPath());
        const auto app = launch({option});
        // A drag of the size slider, a click on each check box.
        QTest::mouseClick(app->controlBar().sizeSlider(), Qt::LeftButton, Qt::NoModifier,
                          QPoint(app->controlBar().sizeSlider()->width() - 4,
                                 app->controlBar().sizeSlider()->height() / 2));
        // The click lands 4 pixels from the right end. Reaching the maximum proves that it took
        // effect; without this, an empty settings file would prove nothing.
        EXPECT_EQ(app->controlBar().sizeSlider()->value(),
                  app->controlBar().sizeSlider()->maximum())
            << "the slider moved";
        app->controlBar().mapCheckBox()->click();
        // The capture box's action (the box itself takes no clicks where
        // the platform cannot leave the panel out).
        app->controlBar().captureCheckBox()->setChecked(true);
        // setChecked() alters the box without the user's action behind it, so the action is called
        // by hand.
        app->toggleInvisible();
        EXPECT_FALSE(app->showsMap()) << "the map check box still works";
        EXPECT_TRUE(platform::isExcludedFromCapture(app->window()));
        EXPECT_EQ(app->playback().speed(), app->controlBar().speedSlider()->value());
        app->window()->saveFrameNow();
        const QStringList keys = storedKeys();
        // Both outcomes are allowed because the options differ: a test run stores its frame and a
        // snapshot run does not. No other key may appear, although three settings were just
        // changed.
        EXPECT_TRUE(keys.isEmpty() || keys == QStringList{QStringLiteral("QuilloraWin")})
            << option.toStdString() << ": " << keys.join(u' ').toStdString();
        if (option == QStringLiteral("--test-magenta")) {
            EXPECT_EQ(app->background()->fillColor(), kMagenta) << "the style still applies";
        }
    }
}

TEST_F(TestModesTest, TheTestRunEndsOnAPreciseTimerAfterSixteenSeconds)
{
    const auto app = launch({QStringLiteral("--test-magenta")});
    // Found by its object name, which must therefore stay the same in the application.
    const auto* end = app->findChild<QTimer*>(QStringLiteral("testRunEnd"));
    ASSERT_NE(end, nullptr);
    EXPECT_TRUE(end->isActive());
    EXPECT_TRUE(end->isSingleShot());
    EXPECT_EQ(end->interval(), 16000);
    // Qt lets a coarse timer stray by 5 % of its interval, which is 800 ms at 16000 ms.
    EXPECT_EQ(end->timerType(), Qt::PreciseTimer) << "a coarse timer may end the run early";
}

TEST_F(TestModesTest, TheTestRunTakesItsCaptureStateFromTheCommandLineOnly)
{
    struct Case {
        const char* name;
        QStringList arguments;
        bool storedInvisible;
        bool excluded;
    };
    const QString magenta = QStringLiteral("--test-magenta");
    const QString invisible = QStringLiteral("--invisible");
    // In a test run the option alone decides and a stored setting is ignored. Without
    // --test-magenta it is the other way round: the third case starts from a stored true and is
    // still not excluded, while the last follows the setting.
    const Case cases[] = {
        {"test run", {magenta}, false, false},
        {"test run, --invisible", {invisible, magenta}, false, true},
        {"test run overrides the setting", {magenta}, true, false},
        {"--invisible alone does nothing", {invisible}, false, false},
        {"--invisible alone keeps the setting", {invisible}, true, true},
    };
    for (const Case& c : cases) {
        // Stored before launch(), since it stands for a choice made in an earlier run.
        Settings().setBool(QStringLiteral("invisible"), c.storedInvisible);
        const auto app = launch(c.arguments);
        EXPECT_EQ(platform::isExcludedFromCapture(app->window()), c.excluded) << c.name;
        EXPECT_EQ(Settings().boolean(QStringLiteral("invisible")), c.storedInvisible)
            << c.name << ": the setting is untouched";
    }
}

TEST_F(TestModesTest, WithoutTheTestOptionTheLookAndFrameAreTheUsers)
{
    // --invisible and --snapshot are given to show that neither brings the test look with it:
    // colour, opacity and size are the defaults.
    const auto app = launch(
        {QStringLiteral("--invisible"), QStringLiteral("--snapshot"), QStringLiteral("out.png")});
    EXPECT_EQ(app->controlBar().backgroundColorButton()->color(), QColor(Qt::black));
    EXPECT_EQ(app->controlBar().opacitySlider()->value(), 0.35);
    EXPECT_EQ(app->window()->size(), QSize(760, 460));
}

TEST_F(TestModesTest, OnlyATestRunRemembersWhereThePanelWasMoved)
{
    struct Case {
        QStringList arguments;
        bool remembered;
    };
    const QString snapshot = QStringLiteral("--snapshot");
    // The frame is left unstored whenever --snapshot is given without --test-magenta, even with no
    // file name after it. An ordinary run with no options stores it.
    const Case cases[] = {
        {{snapshot, QStringLiteral("out.png")}, false},
        {{snapshot}, false},
        {{snapshot, QStringLiteral("out.png"), QStringLiteral("--test-magenta")}, true},
        {{}, true},
    };
    for (const Case& c : cases) {
        const auto app = launch(c.arguments);
        app->window()->setGeometry(QRect(20, 30, 600, 400)); // as a window manager would place it
        app->window()->saveFrameNow();
        EXPECT_EQ(storedKeys().contains(QStringLiteral("QuilloraWin")), c.remembered)
            << c.arguments.join(u' ').toStdString();
        // Removes the stored frame, so that the next case neither starts from it nor finds its key
        // already there.
        QFile::remove(settingsPath());
    }
}

TEST_F(TestModesTest, TheDemoTextIsShownOnlyInASnapshotRunAndNeverSaved)
{
    struct Case {
        QStringList arguments;
        bool demo;
    };
    const QString snapshot = QStringLiteral("--snapshot");
    const QString demo = QStringLiteral("--demo");
    // The demo text needs --demo and something after --snapshot. In the third case that something
    // is --demo itself, which counts for both; in the fifth nothing follows --snapshot, so the
    // user's script is shown. The order of the two options does not matter otherwise.
    const Case cases[] = {
        {{snapshot, QStringLiteral("out.png"), demo}, true},
        {{demo, snapshot, QStringLiteral("out.png")}, true},
        {{snapshot, demo}, true},
        {{demo}, false},
        {{demo, snapshot}, false},
        {{snapshot, QStringLiteral("out.png")}, false},
    };
    writeFile(scriptPath(), kShortScript.toUtf8());
    for (const Case& c : cases) {
        const auto app = launch(c.arguments);
        EXPECT_EQ(app->playback().scrollView()->textView()->toPlainText(),
                  c.demo ? test_modes::demoText() : kShortScript)
            << joined(c.arguments).toStdString();
    }
    // Checked after all six runs: none of them wrote the demo text over the user's script.
    EXPECT_EQ(readFile(scriptPath()), kShortScript.toUtf8());
    EXPECT_FALSE(QFileInfo::exists(settingsPath())) << "snapshot set-ups store no setting";
}

TEST_F(TestModesTest, TheScrollStepGoesTo900PointsOrAsFarAsTheTextAllows)
{
    struct Case {
        const char* name;
        QString script;
        QStringList arguments;
    };
    // One text longer than the step and two short ones, the last from an empty script that brings
    // up the placeholder.
    const Case cases[] = {
        {"demo text",
         kShortScript,
         {QStringLiteral("--snapshot"), QStringLiteral("o.png"), QStringLiteral("--demo")}},
        {"short script", kShortScript, {QStringLiteral("--snapshot"), QStringLiteral("o.png")}},
        {"placeholder", QString(), {QStringLiteral("--snapshot"), QStringLiteral("o.png")}},
    };
    for (const Case& c : cases) {
        writeFile(scriptPath(), c.script.toUtf8());
        const auto app = launch(c.arguments);
        ASSERT_EQ(app->playback().scrollView()->visibleRect().y(), 0)
            << c.name << ": not before the step";
        // Called directly, so the test does not wait for the moment at which a snapshot run would
        // scroll by itself.
        app->testModes().runSnapshotScroll(QStringLiteral("o.png"));
        // How far the text can scroll: its height less the visible height, and 0 where it fits. A
        // content of 1500 in a view of 300 gives 1200, so the step stops at 900; a content of 200
        // gives -100, raised to 0, and nothing moves.
        const double maximum = std::max(app->playback().scrollView()->textView()->contentHeight() -
                                            app->playback().scrollView()->visibleRect().height(),
                                        0.0);
        EXPECT_EQ(app->playback().scrollView()->visibleRect().y(), std::min(900.0, maximum))
            << c.name;
        // Guards the test itself: with a shorter demo text the check above would pass without ever
        // reaching 900.
        if (c.arguments.contains(QStringLiteral("--demo"))) {
            EXPECT_GT(maximum, 900) << "the demo text is long enough to scroll the whole way";
        }
    }
}

TEST_F(TestModesTest, TheCaptureIsAPngOfTheContentViewAtThePathFromTheCurrentFolder)
{
    const auto app = launch({QStringLiteral("--test-magenta")});
    // The current folder belongs to the whole process. It is put back before the result is
    // asserted, because a failed ASSERT leaves the function at once and later tests would run in
    // this home folder.
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(home()));
    writeFile(home() + QStringLiteral("/shot.png"), "an older file");
    const bool written = app->testModes().captureSnapshot(QStringLiteral("shot.png"));
    QDir::setCurrent(previous);
    ASSERT_TRUE(written);

    QImage image;
    // The format is named, so the older file's text or an image of another type would fail to
    // load.
    ASSERT_TRUE(image.load(home() + QStringLiteral("/shot.png"), "PNG"))
        << "the older file is replaced";
    const double ratio = app->window()->centralWidget()->devicePixelRatioF();
    // The image is in device pixels: at a ratio of 2 it would be 1200 × 800. The sampled point
    // below is scaled in the same way.
    EXPECT_EQ(image.size(), QSize(600, 400) * ratio);
    // The right-hand inset of the text area, near its top: only the
    // background shows there.
    EXPECT_EQ(image.pixelColor(QPoint(600 - 54 - 14, 40) * ratio), kMagenta);
    // The corner pixel lies outside the rounded panel. An alpha of 0 needs an image that starts
    // out transparent and a format that keeps alpha.
    EXPECT_EQ(image.pixelColor(QPoint(0, 0)).alpha(), 0) << "the rounded corner is left clear";
}

TEST_F(TestModesTest, ACaptureThatCannotBeWrittenLeavesWhateverWasThere)
{
    const auto app = launch({QStringLiteral("--snapshot")});
    writeFile(home() + QStringLiteral("/a-file"), "not a folder");
    writeFile(home() + QStringLiteral("/old.png"), "the old image");
    // Four targets that cannot be opened as a file for writing. Each must give false and leave the
    // folder as it was.
    struct Case {
        const char* name;
        QString path;
    };
    const Case cases[] = {
        {"missing folder", home() + QStringLiteral("/missing/out.png")},
        {"parent is a file", home() + QStringLiteral("/a-file/out.png")},
        {"path is a folder", home()},
        {"empty path", QString()},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(app->testModes().captureSnapshot(c.path)) << c.name;
    }
    // The capture does not make missing folders on the way to its target.
    EXPECT_FALSE(QFileInfo::exists(home() + QStringLiteral("/missing")));
    EXPECT_EQ(readFile(home() + QStringLiteral("/a-file")), QByteArray("not a folder"));
    {
        // The image is tens of kilobytes: it cannot be written whole.
        FileSizeLimit limit(1000);
        // The write starts and then fails part-way, unlike the cases above. The limit ends with
        // the block, so the checks after it run without it.
        EXPECT_FALSE(app->testModes().captureSnapshot(home() + QStringLiteral("/old.png")))
            << "size limit";
    }
    // Writing straight into the old file would have cut it short before the failure.
    EXPECT_EQ(readFile(home() + QStringLiteral("/old.png")), QByteArray("the old image"));
    // Hidden files are listed too, as a temporary file may have a name that starts with a dot.
    // entryList() sorts by name, which fixes the order expected here.
    EXPECT_EQ(QDir(home()).entryList(QDir::Files | QDir::Hidden),
              (QStringList{QStringLiteral("a-file"), QStringLiteral("old.png")}))
        << "no temporary file is left behind";
}
