// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/App.h"
#include "platform/widgets/Controls.h"
#include "platform/widgets/ScrollView.h"
#include "platform/widgets/Views.h"
#include "storage/ColorRecord.h"
#include "storage/ScriptFile.h"
#include "storage/Settings.h"
#include "storage/SettingsFormat.h"
#include "support/FullDisk.h"
#include "support/Sandbox.h"
#include "support/StdErrCapture.h"
#include "support/SystemFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <functional>

// Runs the whole application in a sandbox while its script or settings file is unwritable,
// malformed, oversized or not a regular file, and checks what the user keeps and is told. A test
// prepares files and environment variables first and calls launch() afterwards, so that they are
// in place when the application starts. It then types into the text view or moves controls and
// compares the bytes on disk, the notice in the window and the lines on standard error. Typing in
// edit mode saves at each keystroke, so the file is read straight after the keys; slider values
// are written through storeStyleValues().
class FaultTest : public Sandbox {
protected:
    // Decodes the bytes as UTF-8 so that they compare with view text. Line endings stay as stored,
    // and invalid bytes would be replaced in decoding, so tests about exact bytes use readFile()
    // instead.
    QString onDisk(const QString& path) const { return QString::fromUtf8(readFile(path)); }
    // Which file is at the path: a save replaces it with another.
    static quint64 inode(const QString& path) { return fileIdAt(path); }
};

TEST_F(FaultTest, AFullDiskKeepsThePreviousScriptAndSettingsAndTheNextWriteCarriesEverything)
{
    // Data and configuration on one small file system that can be filled.
    FullDisk disk(home() + QStringLiteral("/small"));
    if (!disk.mounted())
        GTEST_SKIP() << "mounting a tmpfs needs root";
    // Both variables must be set before launch(), or the application would start with its files
    // outside the small disk and fill() would not touch them.
    qputenv("XDG_DATA_HOME", (disk.path() + QStringLiteral("/data")).toUtf8());
    qputenv("XDG_CONFIG_HOME", (disk.path() + QStringLiteral("/config")).toUtf8());
    const QString script = disk.path() + QStringLiteral("/data/Quillora/guion.txt");
    const QString settings = disk.path() + QStringLiteral("/config/Quillora/Quillora.conf");
    // The script is saved before the application has run, so its folder has to be made here.
    QDir().mkpath(QFileInfo(script).path());
    script_file::save(script, QStringLiteral("Guion"));

    const auto app = launch();
    app->controlBar().editButton()->click();
    // keyClicks() inserts at the text cursor. Moving it to the end makes "Guion" become "Guion
    // uno" rather than " unoGuion".
    QTextCursor cursor = app->playback().scrollView()->textView()->textCursor();
    cursor.movePosition(QTextCursor::End);
    app->playback().scrollView()->textView()->setTextCursor(cursor);
    QTest::keyClicks(app->playback().scrollView()->textView(), QStringLiteral(" uno"));
    app->controlBar().sizeSlider()->setValue(60);
    app->storeStyleValues();
    // The raw bytes of the whole settings file are kept, so that the check on the full disk would
    // notice a change in any key, not just in the size.
    const QByteArray settingsBefore = readFile(settings);
    ASSERT_EQ(onDisk(script), QStringLiteral("Guion uno"));

    // From here each keystroke and each settings write fails. The view runs ahead of the disk: it
    // holds "Guion uno dos" while the file stays at "Guion uno".
    disk.fill();
    QTest::keyClicks(app->playback().scrollView()->textView(), QStringLiteral(" dos"));
    app->controlBar().sizeSlider()->setValue(70);
    app->storeStyleValues();
    EXPECT_EQ(onDisk(script), QStringLiteral("Guion uno")) << "the previous script stays whole";
    EXPECT_EQ(readFile(settings), settingsBefore) << "the previous settings stay whole";
    EXPECT_EQ(app->playback().scrollView()->textView()->toPlainText(),
              QStringLiteral("Guion uno dos"))
        << "nothing lost in the view";

    disk.release();
    QTest::keyClicks(app->playback().scrollView()->textView(), QStringLiteral(" tres"));
    // Only the speed is changed after space returns. The size of 70 was set while the disk was
    // full, so finding it in the file below proves that a failed write does not drop its value.
    app->controlBar().speedSlider()->setValue(50);
    app->storeStyleValues();
    // " dos" was typed while no save could succeed; it arrives with the first save that works,
    // because a save writes the whole text and not just the last change.
    EXPECT_EQ(onDisk(script), QStringLiteral("Guion uno dos tres"));
    const QSettings::SettingsMap stored = settings_format::parse(readFile(settings));
    EXPECT_EQ(stored.value(QStringLiteral("size")), QVariant(70.0));
    EXPECT_EQ(stored.value(QStringLiteral("speed")), QVariant(50.0));
}

TEST_F(FaultTest, AFailedSaveShowsItsReasonUntilASaveSucceedsAndLosesNothing)
{
    FullDisk disk(home() + QStringLiteral("/small"));
    if (!disk.mounted())
        GTEST_SKIP() << "mounting a tmpfs needs root";
    qputenv("XDG_DATA_HOME", (disk.path() + QStringLiteral("/data")).toUtf8());
    const QString script = disk.path() + QStringLiteral("/data/Quillora/guion.txt");
    // The capture has to exist before launch() so that lines written during start are caught too.
    StdErrCapture err;
    const auto app = launch();
    app->controlBar().editButton()->click();
    QTest::keyClicks(app->playback().scrollView()->textView(), QStringLiteral("uno"));
    EXPECT_TRUE(app->saveNotice()->isHidden());
    // Read back instead of spelled out: the checks need only that this content stays the same,
    // whatever text the view held before "uno" was typed.
    const QString saved = onDisk(script);

    disk.fill();
    QTest::keyClicks(app->playback().scrollView()->textView(), QStringLiteral(" dos"));
    EXPECT_FALSE(app->saveNotice()->isHidden()) << "a failed save is shown";
    EXPECT_EQ(app->saveNotice()->text().trimmed(),
              QStringLiteral("\u26A0\uFE0E No se puede guardar el guion: el disco está lleno"));
    EXPECT_EQ(onDisk(script), saved) << "the old script stays whole";
    // " dos" is four keystrokes and so four failed saves. The reason is logged when it first
    // appears and not repeated while it stays the same.
    EXPECT_EQ(err.lines({QStringLiteral("no se puede guardar el guion")}),
              QStringList{QStringLiteral("no se puede guardar el guion: el disco está lleno")})
        << "one line for four failed saves";
    const QRectF notice(app->saveNotice()->geometry());
    // The notice must be centred: 380 is half of the 760 wide default window. The tolerance of 0.5
    // covers an odd width, which whole pixels cannot centre exactly: 101 wide at x = 330 has its
    // centre at 380.5.
    EXPECT_NEAR(notice.center().x(), 380, 0.5);
    EXPECT_GE(notice.width(), app->saveNotice()->sizeHint().width()) << "the whole text shows";
    // The notice and the click-through banner share the window, so one must not cover the other.
    EXPECT_FALSE(notice.intersects(QRectF(app->clickThroughBanner()->geometry())));

    disk.release();
    QTest::keyClicks(app->playback().scrollView()->textView(), QStringLiteral(" tres"));
    // The first save that succeeds takes the notice away; the user does not have to dismiss it.
    EXPECT_TRUE(app->saveNotice()->isHidden());
    EXPECT_EQ(onDisk(script), app->playback().scrollView()->textView()->toPlainText());
    EXPECT_TRUE(onDisk(script).contains(QStringLiteral("uno dos tres")));
}

TEST_F(FaultTest, AMissingDataFolderIsNamedAsTheReason)
{
    // A plain file at this path keeps any folder from being made below it, so the save fails for a
    // reason other than lack of space.
    writeFile(dataHome(), "a file where the data home should be");
    const auto app = launch();
    app->controlBar().editButton()->click();
    QTest::keyClicks(app->playback().scrollView()->textView(), QStringLiteral("x"));
    EXPECT_FALSE(app->saveNotice()->isHidden());
    EXPECT_TRUE(app->saveNotice()->text().contains(QStringLiteral(": falta la carpeta de datos")))
        << app->saveNotice()->text().toStdString();
    EXPECT_TRUE(app->playback().scrollView()->textView()->toPlainText().contains(u'x'))
        << "the text stays in the view";

    // Once the folder can be made, the next change saves everything.
    QFile::remove(dataHome());
    // One more key is enough: the save makes the folder again and writes the whole text, including
    // the "x" whose own save failed.
    QTest::keyClicks(app->playback().scrollView()->textView(), QStringLiteral("y"));
    EXPECT_TRUE(app->saveNotice()->isHidden());
    EXPECT_EQ(onDisk(scriptPath()), app->playback().scrollView()->textView()->toPlainText());
}

TEST_F(FaultTest, EveryKeyOfAnotherKindGivesItsDefault)
{
    // Each key holding each kind it must not hold.
    const QByteArray colour = "bytes:" + color_record::encode(Qt::red).toBase64();
    // One value for each kind the format can hold, with two byte values: the last is a valid
    // colour record and the one before it is not. A colour key must therefore refuse bytes that
    // are no record, and not only other types.
    const QByteArray kinds[] = {"\"texto\"", "true", "12.5", "bytes:AAECAw==", colour};
    // Seven keys with five kinds make 35 pairs. Each key has one fitting kind, which the loop
    // skips, so 28 pairs are launched.
    const char* keys[] = {"speed", "size", "opacity", "textColor", "bgColor", "invisible", "map"};
    for (const char* key : keys) {
        for (const QByteArray& kind : kinds) {
            const bool number = qstrcmp(key, "speed") == 0 || qstrcmp(key, "size") == 0 ||
                                qstrcmp(key, "opacity") == 0;
            const bool isColour = qstrcmp(key, "textColor") == 0 || qstrcmp(key, "bgColor") == 0;
            // What is neither a number nor a colour here is "invisible" or "map". A key added to
            // the list must fit one of these three groups, or the wrong pair is skipped.
            const bool boolean = !number && !isColour;
            // Skip the one kind that is right for the key.
            if ((number && kind == "12.5") || (boolean && kind == "true") ||
                (isColour && kind == colour))
                continue;
            // The file holds this single key, so the other six are missing and must show their
            // defaults as well. That is why all seven are checked each time, and a bad value that
            // disturbed another setting would be seen.
            writeFile(settingsPath(), QByteArray(key) + " = " + kind + "\n");
            const auto app = launch();
            // Names the pair in a failure message, as in "speed = true", since 28 runs share the
            // same checks.
            const std::string where = std::string(key) + " = " + kind.toStdString();
            EXPECT_EQ(app->controlBar().speedSlider()->value(), 40) << where;
            EXPECT_EQ(app->controlBar().sizeSlider()->value(), 48) << where;
            EXPECT_EQ(app->controlBar().opacitySlider()->value(), 0.35) << where;
            EXPECT_EQ(app->controlBar().textColorButton()->color(), QColor(Qt::white)) << where;
            EXPECT_EQ(app->controlBar().backgroundColorButton()->color(), QColor(Qt::black))
                << where;
            EXPECT_FALSE(app->controlBar().captureCheckBox()->isChecked()) << where;
            EXPECT_TRUE(app->showsMap()) << where;
        }
    }
}

TEST_F(FaultTest, AGarbageSettingsFileGivesDefaultsAndKeepsItsGoodKeys)
{
    // The filler is the same on each run. 7919 is odd, so multiplying by it modulo 256 reaches
    // each byte value once in 256 steps: i = 0 gives 0, i = 1 gives 239. In 4096 bytes each value
    // occurs 16 times, the zero byte and bytes invalid in UTF-8 among them.
    QByteArray garbage(4096, '\0');
    for (int i = 0; i < garbage.size(); ++i)
        garbage[i] = char((i * 7919) % 256);
    writeFile(settingsPath(), garbage);
    {
        // The inner block ends this run before the file is replaced, so the second launch starts
        // from the new content alone.
        const auto app = launch();
        EXPECT_EQ(app->controlBar().speedSlider()->value(), 40);
        EXPECT_TRUE(app->showsMap());
    }
    // A good line beside a bad one: the parser must drop only the line it cannot read. 90 differs
    // from the default of 40, so the check shows that the good line was really used.
    writeFile(settingsPath(), "speed = 90\nsize = ]]]not a value\n");
    const auto app = launch();
    EXPECT_EQ(app->controlBar().speedSlider()->value(), 90);
    EXPECT_EQ(app->controlBar().sizeSlider()->value(), 48);
    app->storeStyleValues(); // the next write replaces the bad line
    // The size was never touched by hand, so what replaces the bad value is the default of 48 that
    // the slider was showing.
    EXPECT_EQ(settings_format::parse(readFile(settingsPath())).value(QStringLiteral("size")),
              QVariant(48.0));
}

TEST_F(FaultTest, AHundredMegabyteScriptShowsItsFirstUnitsAndIsKeptWholeBesideIt)
{
    QDir().mkpath(dataFolder());
    {
        // The block closes the file before launch(), which flushes what QFile still buffers;
        // otherwise the application could see a shorter file.
        QFile file(scriptPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // One mebibyte, written 100 times, gives 104,857,600 bytes without holding them all in
        // memory here.
        const QByteArray block(1 << 20, 'x');
        for (int i = 0; i < 100; ++i)
            ASSERT_EQ(file.write(block), block.size());
    }
    const auto app = launch();
    // The view gets the first 5000 characters only. Each "x" is one byte in UTF-8, which makes the
    // byte sizes below easy to work out.
    EXPECT_EQ(app->playback().scrollView()->textView()->toPlainText(), QString(5000, u'x'));
    EXPECT_FALSE(app->editMode().moreButton()->isHidden());
    EXPECT_EQ(QFileInfo(scriptPath()).size(), 100 << 20);
    // Edit mode on and off without a key. If leaving it saved the view, the file would shrink to
    // 5000 bytes and the rest would be lost.
    app->controlBar().editButton()->click();
    app->controlBar().editButton()->click();
    EXPECT_EQ(QFileInfo(scriptPath()).size(), 100 << 20) << "nothing changed, nothing written";
    app->controlBar().editButton()->click();
    // Ctrl+End puts the cursor after the last character shown, so that Backspace has something to
    // remove: 5000 - 1 leaves 4999 characters, and as many bytes.
    QTest::keyClick(app->playback().scrollView()->textView(), Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(app->playback().scrollView()->textView(), Qt::Key_Backspace);
    EXPECT_EQ(QFileInfo(scriptPath()).size(), 4999);
    // The first real change shortens the script, so the full text must be in the copy beside it by
    // then. Only its size is compared here; the next test compares the content of such a copy.
    EXPECT_EQ(QFileInfo(dataFolder() + QStringLiteral("/guion.largo.txt")).size(), 100 << 20);
}

TEST_F(FaultTest, AScriptLongerThanTheLimitIsKeptWholeBeforeTheFirstSaveShortensIt)
{
    // A little over the limit, and a copy kept from an earlier start.
    const QByteArray whole = QByteArray("Uno\n").repeated(5003) + "fin";
    writeFile(scriptPath(), whole);
    // The usual name for the copy is taken, so the new copy has to go to the next free name, with
    // ".2" in it.
    writeFile(dataFolder() + QStringLiteral("/guion.largo.txt"), "una copia anterior");
    const QString kept = dataFolder() + QStringLiteral("/guion.largo.2.txt");
    StdErrCapture err;
    const auto app = launch();
    EXPECT_EQ(app->playback().scrollView()->textView()->length(), 5000);
    // Equal content would not prove that no save ran, since a save could write the same bytes. A
    // save puts another file at the path, so the file id shows it.
    const quint64 before = inode(scriptPath());
    app->controlBar().editButton()->click();
    app->controlBar().editButton()->click();
    EXPECT_EQ(inode(scriptPath()), before) << "leaving edit mode wrote nothing";
    // The copy is made when a save is about to shorten the script and not at start, so merely
    // opening a long script leaves no extra file.
    EXPECT_FALSE(QFileInfo::exists(kept));
    EXPECT_TRUE(app->saveNotice()->isHidden());

    app->controlBar().editButton()->click();
    QTest::keyClick(app->playback().scrollView()->textView(), Qt::Key_End, Qt::ControlModifier);
    // Backspace causes the first save and "!" the second. The copy must hold the file as it was
    // before the first; a copy renewed at the second would hold the shortened text.
    QTest::keyClick(app->playback().scrollView()->textView(), Qt::Key_Backspace);
    QTest::keyClicks(app->playback().scrollView()->textView(), QStringLiteral("!"));
    EXPECT_EQ(readFile(kept), whole) << "the whole text, as it was";
    EXPECT_EQ(readFile(dataFolder() + QStringLiteral("/guion.largo.txt")),
              QByteArray("una copia anterior"))
        << "an earlier copy is never replaced";
    EXPECT_EQ(QString::fromUtf8(readFile(scriptPath())),
              app->playback().scrollView()->textView()->toPlainText());
    EXPECT_EQ(err.lines({QStringLiteral("guion largo: ")}),
              QStringList{QStringLiteral("guion largo: el texto entero se guarda en ") + kept})
        << "one line for two saves";
    // The saves succeeded, yet the notice shows: the user has to learn where the rest of the text
    // went.
    EXPECT_FALSE(app->saveNotice()->isHidden());
    EXPECT_TRUE(app->saveNotice()->text().contains(kept))
        << app->saveNotice()->text().toStdString();
    // The script and the two copies. A further copy made by the second save would bring the count
    // to four.
    EXPECT_EQ(QDir(dataFolder()).entryList(QDir::Files).size(), 3);
}

TEST_F(FaultTest, LeavingEditModeWithNoChangeWritesNothing)
{
    // No final line ending, CRLF endings, and U+2028 as its three UTF-8 bytes: each could come out
    // differently from a plain read and write of the view's text. The last literal is split
    // because a hex escape takes in all hex digits that follow, and the "d" of "dos" is one.
    const QByteArray cases[] = {"Guion", "Uno\r\ndos\r\n",
                                "Uno\xe2\x80\xa8"
                                "dos"};
    for (const QByteArray& bytes : cases) {
        writeFile(scriptPath(), bytes);
        const quint64 before = inode(scriptPath());
        const auto app = launch();
        app->controlBar().editButton()->click();
        app->controlBar().editButton()->click();
        EXPECT_EQ(inode(scriptPath()), before) << bytes.toStdString();
        // Typed and taken back is no change either.
        app->controlBar().editButton()->click();
        // Here saves may run between the two keys, so the file id is allowed to change; only the
        // bytes must be as they were.
        QTest::keyClicks(app->playback().scrollView()->textView(), QStringLiteral("x"));
        QTest::keyClick(app->playback().scrollView()->textView(), Qt::Key_Backspace);
        app->controlBar().editButton()->click();
        EXPECT_EQ(readFile(scriptPath()), bytes);
    }
}

TEST_F(FaultTest, FifosAndDevicesAreNeitherReadNorReplaced)
{
    // A FIFO for the script and for the settings: either would block an
    // ordinary open for ever. A link to a device: a save would replace the
    // device node.
    QDir().mkpath(dataFolder());
    QDir().mkpath(QFileInfo(settingsPath()).path());
    ASSERT_TRUE(makeFifo(scriptPath()));
    ASSERT_TRUE(makeFifo(settingsPath()));
    {
        // The block ends this run before the path is given to a link. That launch() returns at all
        // shows that neither FIFO was opened in a way that waits for a writer.
        const auto app = launch();
        // A script that cannot be read counts as no script, so the placeholder is shown.
        EXPECT_EQ(app->playback().scrollView()->textView()->toPlainText(),
                  script_file::placeholder());
        EXPECT_EQ(app->controlBar().speedSlider()->value(), 40) << "settings defaults";
        EXPECT_FALSE(app->saveNotice()->isHidden()) << "said at start";
        // Two, because the script and the settings each add a line with the same reason.
        EXPECT_EQ(app->saveNotice()->text().count(
                      QStringLiteral("en su lugar hay algo que no es un archivo normal")),
                  2)
            << app->saveNotice()->text().toStdString();
        app->controlBar().editButton()->click();
        QTest::keyClicks(app->playback().scrollView()->textView(), QStringLiteral("a"));
        EXPECT_FALSE(app->saveNotice()->isHidden()) << "the save failed, and says so";
        // isFile() is true for a regular file only. A save that replaced the FIFO would leave a
        // regular file here and turn this true.
        EXPECT_FALSE(QFileInfo(scriptPath()).isFile()) << "the FIFO is still there";
        // Writes through a Settings object of its own, without the window: the refusal must come
        // back as the return value, with the FIFO left in place.
        EXPECT_FALSE(Settings().setDouble(QStringLiteral("speed"), 50));
        EXPECT_FALSE(QFileInfo(settingsPath()).isFile());
    }
    QFile::remove(scriptPath());
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/null"), scriptPath()));
    const auto app = launch();
    app->controlBar().editButton()->click();
    QTest::keyClicks(app->playback().scrollView()->textView(), QStringLiteral("b"));
    EXPECT_FALSE(app->saveNotice()->isHidden());
    // isSymLink() looks at the path itself and would turn false if the save had put a new file
    // over the link. The next check follows the link's target, which must still be a device.
    EXPECT_TRUE(QFileInfo(scriptPath()).isSymLink());
    EXPECT_FALSE(QFileInfo(QStringLiteral("/dev/null")).isFile()) << "the device node is whole";
}

TEST_F(FaultTest, AScriptKeepsItsLineEndingsThroughEditMode)
{
    const QByteArray crlf = "Primera línea\r\n\r\nSegunda\r\n";
    writeFile(scriptPath(), crlf);
    const auto app = launch();
    // The view holds LF only, so the CRLF endings have to be remembered apart from the text and
    // put back at a save.
    EXPECT_EQ(app->playback().scrollView()->textView()->toPlainText(),
              QStringLiteral("Primera línea\n\nSegunda\n"));
    app->controlBar().editButton()->click();
    app->controlBar().editButton()->click();
    EXPECT_EQ(readFile(scriptPath()), crlf) << "a plain Guion on and off changes nothing";
    app->controlBar().editButton()->click();
    // The cursor has not been moved, so "!" goes in before the first character. The expected bytes
    // then show CRLF on all three breaks, the empty line included.
    QTest::keyClicks(app->playback().scrollView()->textView(), QStringLiteral("!"));
    EXPECT_EQ(readFile(scriptPath()), QByteArray("!Primera línea\r\n\r\nSegunda\r\n"));
}

TEST_F(FaultTest, LineSeparatorsAndNoBreakSpacesAreTextAndStayAsTheyWere)
{
    // QTextDocument::toPlainText() turns U+2028 into a newline and U+00A0 into an ordinary space.
    // A script passed through it and saved would lose both, although the two look much alike on
    // screen.
    const QByteArray script = "Uno\xe2\x80\xa8"
                              "dos\xc2\xa0tres\nfin";
    writeFile(scriptPath(), script);
    const auto app = launch();
    app->controlBar().editButton()->click();
    app->controlBar().editButton()->click();
    EXPECT_EQ(readFile(scriptPath()), script);
}

TEST_F(FaultTest, ASettingThatCannotBeWrittenSaysSoUntilOneIs)
{
    // A file where the configuration folder should be: nothing can be
    // written there, even by root.
    const QString blocked = home() + QStringLiteral("/blocked");
    writeFile(blocked, "not a folder");
    qputenv("XDG_CONFIG_HOME", blocked.toUtf8());
    StdErrCapture err;
    const auto app = launch();
    // 90 is set while nothing can be written. It lives only in the running application until the
    // write below succeeds.
    app->controlBar().speedSlider()->setValue(90);
    app->storeStyleValues();
    EXPECT_FALSE(app->saveNotice()->isHidden()) << "a failed settings write is shown";
    EXPECT_TRUE(
        app->saveNotice()->text().contains(QStringLiteral("No se pueden guardar los ajustes: ")))
        << app->saveNotice()->text().toStdString();
    app->controlBar().mapCheckBox()->click(); // a second failure: still one line
    // Two writes have failed, one from storeStyleValues() and one from the map check box, with the
    // same reason, so one line is logged.
    EXPECT_EQ(err.lines({QStringLiteral("no se pueden guardar los ajustes")}).size(), 1);

    // With the file gone the folder can be made, and the next write does so. No restart is needed.
    QFile::remove(blocked);
    app->storeStyleValues();
    EXPECT_TRUE(app->saveNotice()->isHidden());
    EXPECT_EQ(err.lines({QStringLiteral("ajustes guardados de nuevo")}).size(), 1);
    // A new Settings object reads the file, so this checks the disk and not the values the
    // application keeps.
    EXPECT_EQ(Settings().number(QStringLiteral("speed")), 90) << "the next write carries it";
}

TEST_F(FaultTest, AFailingScriptAndFailingSettingsShowALineEachUntilTheirOwnWriteSucceeds)
{
    // Neither the data folder nor the configuration folder can be made.
    writeFile(dataHome(), "a file where the data home should be");
    const QString blocked = home() + QStringLiteral("/blocked");
    // Works at any point of the test: once a settings write has succeeded, the path is a folder
    // with a file in it, which must go before a plain file can take its place.
    const auto block = [&] {
        QDir(blocked).removeRecursively();
        writeFile(blocked, "not a folder");
    };
    block();
    qputenv("XDG_CONFIG_HOME", blocked.toUtf8());
    const std::string script = "\u26A0\uFE0E No se puede guardar el guion: ";
    const std::string settings = "\u26A0\uFE0E No se pueden guardar los ajustes: ";
    const auto app = launch();
    // Reads the text anew at each call, since the notice changes through the test.
    const auto notice = [&] { return app->saveNotice()->text().toStdString(); };
    app->controlBar().editButton()->click();
    QTest::keyClicks(app->playback().scrollView()->textView(), QStringLiteral("x"));
    app->controlBar().speedSlider()->setValue(90);
    app->storeStyleValues();
    // The script's line comes first and the settings' second, with one line break between. The
    // whole text is compared, so an extra line or a trailing break fails the test.
    EXPECT_EQ(notice(),
              script + "falta la carpeta de datos\n" + settings + "falta la carpeta de datos");
    const QRectF twoLines(app->saveNotice()->geometry());
    // Two lines of text need at least twice the line spacing; a notice still sized for one line
    // would cut the second off.
    EXPECT_GE(twoLines.height(), 2 * QFontMetricsF(app->saveNotice()->font()).lineSpacing());
    EXPECT_FALSE(twoLines.intersects(QRectF(app->clickThroughBanner()->geometry())));

    // The settings can be written again: their line goes, the script's stays.
    QFile::remove(blocked);
    // This write says nothing about the script, so it may clear the settings' line only.
    app->storeStyleValues();
    EXPECT_EQ(notice(), script + "falta la carpeta de datos");
    EXPECT_FALSE(app->saveNotice()->isHidden());

    // And the other way round.
    block();
    // The settings fail again before the data folder is freed, so both lines are due once more and
    // the script's save must take away only its own.
    app->storeStyleValues();
    QFile::remove(dataHome());
    QTest::keyClicks(app->playback().scrollView()->textView(), QStringLiteral("y"));
    EXPECT_EQ(notice(), settings + "falta la carpeta de datos");
    QFile::remove(blocked);
    app->storeStyleValues();
    EXPECT_TRUE(app->saveNotice()->isHidden());
}

TEST_F(FaultTest, ParagraphSeparatorsStayAndTypedBreaksFollowTheFileThroughEdits)
{
    // One UTF-16 unit in the view but three bytes in the file, so caret positions and byte offsets
    // differ.
    const QByteArray ps = "\xe2\x80\xa9"; // U+2029
    // One edit: the file before, where the caret goes, which keys are pressed, and the exact file
    // expected after.
    struct Case {
        const char* name;
        QByteArray before;
        int caret; // in UTF-16 units
        std::function<void(QWidget*)> keys;
        QByteArray after;
    };
    // Returns the keystrokes as a function, to be run once the view exists. The pointer is
    // captured by value and must outlive the table, which string literals do.
    const auto type = [](const char* text) {
        return [text](QWidget* view) { QTest::keyClicks(view, QString::fromUtf8(text)); };
    };
    const auto press = [](Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        return [key, modifiers](QWidget* view) { QTest::keyClick(view, key, modifiers); };
    };
    // In "Uno", U+2029, "dos\ntres" the separator is unit 3 and the newline unit 7, so 4 is just
    // after the separator, 8 just after the newline and 12 the end. A CRLF counts as one unit in
    // the view, so "Uno\r\ndos" ends at 7. A typed break takes the file's own ending. Shift+Return
    // in a Qt text editor would insert U+2028, but an ordinary break is expected here.
    const Case cases[] = {
        {"typed at the end", "Uno" + ps + "dos\ntres", 12, type("!"), "Uno" + ps + "dos\ntres!"},
        {"Return before it", "Uno" + ps + "dos\ntres", 1, press(Qt::Key_Return),
         "U\nno" + ps + "dos\ntres"},
        {"Return after it", "Uno" + ps + "dos\ntres", 5, press(Qt::Key_Return),
         "Uno" + ps + "d\nos\ntres"},
        {"the break after it removed", "Uno" + ps + "dos\ntres", 8, press(Qt::Key_Backspace),
         "Uno" + ps + "dostres"},
        {"itself removed", "Uno" + ps + "dos\ntres", 4, press(Qt::Key_Backspace), "Unodos\ntres"},
        {"in a CRLF file", "Uno" + ps + "dos\r\ntres", 12, press(Qt::Key_Return),
         "Uno" + ps + "dos\r\ntres\r\n"},
        {"Shift+Return in a CRLF file", "Uno\r\ndos", 7, press(Qt::Key_Return, Qt::ShiftModifier),
         "Uno\r\ndos\r\n"},
        {"Shift+Return in an LF file", "Uno\ndos", 1, press(Qt::Key_Return, Qt::ShiftModifier),
         "U\nno\ndos"},
        {"Shift+Enter in a CR file", "Uno\rdos", 3, press(Qt::Key_Enter, Qt::ShiftModifier),
         "Uno\r\rdos"},
    };
    for (const Case& c : cases) {
        writeFile(scriptPath(), c.before);
        const auto app = launch();
        app->controlBar().editButton()->click();
        // A change of the text's look on the way changes no character.
        app->controlBar().sizeSlider()->setValue(30);
        app->storeStyleValues();
        QTextCursor cursor = app->playback().scrollView()->textView()->textCursor();
        cursor.setPosition(c.caret);
        app->playback().scrollView()->textView()->setTextCursor(cursor);
        c.keys(app->playback().scrollView()->textView());
        EXPECT_EQ(readFile(scriptPath()), c.after) << c.name;
        // The view uses LF whatever the file uses, so the expected bytes are brought to LF before
        // the comparison.
        EXPECT_EQ(app->playback().scrollView()->textView()->toPlainText().toUtf8(),
                  script_file::withLfLineEndings(QString::fromUtf8(c.after)).toUtf8())
            << c.name;
        // Leaving edit mode must not write the text again in another form.
        app->controlBar().editButton()->click();
        EXPECT_EQ(readFile(scriptPath()), c.after) << c.name << ", after edit mode";
    }
}

TEST_F(FaultTest, AScriptOrSettingsPathNoWriteCanUseIsNamedAtStart)
{
    struct Case {
        const char* name;
        std::function<void()> set;
        QString line;
    };
    const QString other = QStringLiteral("en su lugar hay algo que no es un archivo normal");
    // The functions only describe the set-up. They run inside the loop, after the home folder has
    // been cleared, so building this table touches no file.
    const Case cases[] = {
        {"a folder for the script", [&] { QDir().mkpath(scriptPath()); },
         QStringLiteral("\u26A0\uFE0E No se puede guardar el guion: ") + other},
        {"a folder for the settings", [&] { QDir().mkpath(settingsPath()); },
         QStringLiteral("\u26A0\uFE0E No se pueden guardar los ajustes: ") + other},
        {"no data folder", [&] { writeFile(dataHome(), "a file"); },
         QStringLiteral("\u26A0\uFE0E No se puede guardar el guion: falta la carpeta de datos")},
        {"nothing wrong", [] {}, QString()},
    };
    for (const Case& c : cases) {
        // Without a fresh home, the folder put at the script path by the first case would still be
        // there in the second and add a line of its own.
        QDir(home()).removeRecursively();
        QDir().mkpath(home());
        c.set();
        const auto app = launch();
        // An empty expected line stands for "no notice", so the last case shows that a sound home
        // gives no false alarm.
        EXPECT_EQ(app->saveNotice()->isHidden(), c.line.isEmpty()) << c.name;
        EXPECT_EQ(app->saveNotice()->text().toStdString(), c.line.toStdString()) << c.name;
    }
}

TEST_F(FaultTest, ASettingsFileTooLargeToBeRealIsSetAsideAndTheDefaultsAreUsed)
{
    // Two and a half million keys, as a broken program once left: 40 MB.
    QByteArray huge;
    // A little more than the final size, so that the array does not have to be copied again and
    // again as it grows.
    huge.reserve(42 << 20);
    // A valid key at the very top: the default of 40 below then proves that not even the start of
    // the file was used.
    huge += "speed = 90\n";
    // The size is tested before each line is added, so the loop ends with the first line that
    // takes it past 41,943,040 bytes.
    for (int i = 0; huge.size() <= 40 << 20; ++i)
        huge += "clave" + QByteArray::number(i) + " = " + QByteArray::number(i) + '\n';
    writeFile(settingsPath(), huge);
    // The first name is taken, so the file has to be set aside under ".grande.2" and the earlier
    // one left alone.
    writeFile(settingsPath() + QStringLiteral(".grande"), "an earlier one");
    const QString aside = settingsPath() + QStringLiteral(".grande.2");
    StdErrCapture err;
    const auto app = launch();
    EXPECT_EQ(app->controlBar().speedSlider()->value(), 40) << "the defaults";
    EXPECT_EQ(readFile(aside), huge) << "kept whole";
    EXPECT_EQ(readFile(settingsPath() + QStringLiteral(".grande")), QByteArray("an earlier one"));
    EXPECT_FALSE(QFileInfo::exists(settingsPath())) << "not set aside again at the next start";
    EXPECT_FALSE(app->saveNotice()->isHidden());
    EXPECT_TRUE(app->saveNotice()->text().contains(aside))
        << app->saveNotice()->text().toStdString();
    EXPECT_EQ(err.lines({QStringLiteral("ajustes demasiado grandes: ")}).size(), 1);

    app->controlBar().sizeSlider()->setValue(60);
    app->storeStyleValues();
    const QSettings::SettingsMap stored = settings_format::parse(readFile(settingsPath()));
    EXPECT_EQ(stored.value(QStringLiteral("size")), QVariant(60.0));
    EXPECT_FALSE(stored.contains(QStringLiteral("clave1")));
    // The new file holds the application's own keys only. A write that carried over the old table
    // would be many megabytes.
    EXPECT_LT(readFile(settingsPath()).size(), 1024);
}

TEST_F(FaultTest, SettingsAreReadOnceAtStartAndAWriteCarriesTheKeptTable)
{
    // A file within the bound but with many keys of no use to us: each
    // stays, as it was read at start, through every write.
    QByteArray many = "speed = 90\nsize = 30\n";
    // The longest of these lines is 21 bytes, so all 20,000 stay under 420,000 bytes, well below
    // the 1,048,576 asserted next.
    for (int i = 0; i < 20000; ++i)
        many += "clave" + QByteArray::number(i) + " = \"valor\"\n";
    ASSERT_LT(many.size(), 1 << 20);
    writeFile(settingsPath(), many);
    const auto app = launch();
    EXPECT_EQ(app->controlBar().speedSlider()->value(), 90);
    EXPECT_EQ(app->controlBar().sizeSlider()->value(), 30);
    EXPECT_TRUE(app->saveNotice()->isHidden());
    // Another program's write after the start is not read back.
    writeFile(settingsPath(), "speed = 100\n");
    // The click causes a write. It is built from the table read at start, so it replaces the other
    // program's file, whose single key is not merged in.
    app->controlBar().mapCheckBox()->click();
    const QSettings::SettingsMap stored = settings_format::parse(readFile(settingsPath()));
    // The 20,000 unknown keys, plus speed and size from the file and map from the click.
    EXPECT_EQ(stored.size(), 20000 + 3);
    EXPECT_EQ(stored.value(QStringLiteral("clave19999")), QVariant(QStringLiteral("valor")));
    // 90 was read at start; 100 would mean that the file had been read again before the write.
    EXPECT_EQ(stored.value(QStringLiteral("speed")), QVariant(90.0));
    EXPECT_EQ(stored.value(QStringLiteral("map")), QVariant(false));
}
