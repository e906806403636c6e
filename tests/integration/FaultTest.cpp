/*
 * Starts the whole program on damaged or oversized files, or on a disk that fills up, and checks
 * both what the controls show and what is left on disk. Each test prepares its files before
 * launch(), since the values under test are those read at start. Edits then go through the real
 * widgets, and changed() carries the settings to their file.
 */
#include "app/App.h"
#include "platform/Controls.h"
#include "platform/ScrollView.h"
#include "platform/Views.h"
#include "storage/ColorRecord.h"
#include "storage/Defaults.h"
#include "storage/DefaultsFormat.h"
#include "storage/ScriptFile.h"
#include "support/FullDisk.h"
#include "support/Sandbox.h"

#include <QDir>
#include <QFile>
#include <QTest>

class FaultTest : public Sandbox {
protected:
    // Reads the file again at each call, so a check sees what the last write left and not what the
    // view holds.
    QString onDisk(const QString& path) const { return QString::fromUtf8(readFile(path)); }
};

TEST_F(FaultTest, AFullDiskKeepsThePreviousScriptAndSettingsAndTheNextWriteCarriesEverything)
{
    // Data and configuration on one small file system that can be filled.
    FullDisk disk(home() + QStringLiteral("/small"));
    if (!disk.mounted())
        GTEST_SKIP() << "mounting a tmpfs needs root";
    // Both folders must point at the small disk before launch(), or the program would keep its
    // files elsewhere and filling the disk would test nothing.
    qputenv("XDG_DATA_HOME", (disk.path() + QStringLiteral("/data")).toUtf8());
    qputenv("XDG_CONFIG_HOME", (disk.path() + QStringLiteral("/config")).toUtf8());
    const QString script = disk.path() + QStringLiteral("/data/Quillora/guion.txt");
    const QString settings = disk.path() + QStringLiteral("/config/Quillora/Quillora.conf");
    QDir().mkpath(QFileInfo(script).path());
    script_file::save(script, QStringLiteral("Guion"));

    const auto app = launch();
    app->edit->click();
    QTextCursor cursor = app->tv->textCursor();
    // The typed words must follow "Guion", as the expected texts are compared whole.
    cursor.movePosition(QTextCursor::End);
    app->tv->setTextCursor(cursor);
    QTest::keyClicks(app->tv, QStringLiteral(" uno"));
    app->sSize->setDoubleValue(60);
    app->changed();
    // Taken after the last write that has room, as the reference for the full disk.
    const QByteArray settingsBefore = readFile(settings);
    ASSERT_EQ(onDisk(script), QStringLiteral("Guion uno"));

    disk.fill();
    QTest::keyClicks(app->tv, QStringLiteral(" dos"));
    app->sSize->setDoubleValue(70);
    app->changed();
    EXPECT_EQ(onDisk(script), QStringLiteral("Guion uno")) << "the previous script stays whole";
    EXPECT_EQ(readFile(settings), settingsBefore) << "the previous settings stay whole";
    EXPECT_EQ(app->tv->string(), QStringLiteral("Guion uno dos")) << "nothing lost in the view";

    disk.release();
    // Only " tres" is typed and only the speed changes after the release, so finding " dos" and
    // the size 70 on disk shows that a write carries the whole state and not just the latest
    // change.
    QTest::keyClicks(app->tv, QStringLiteral(" tres"));
    app->sSpeed->setDoubleValue(50);
    app->changed();
    EXPECT_EQ(onDisk(script), QStringLiteral("Guion uno dos tres"));
    const QSettings::SettingsMap stored = defaults_format::parse(readFile(settings));
    EXPECT_EQ(stored.value(QStringLiteral("size")), QVariant(70.0));
    EXPECT_EQ(stored.value(QStringLiteral("speed")), QVariant(50.0));
}

TEST_F(FaultTest, EveryKeyOfAnotherKindGivesItsDefault)
{
    // Each key holding each kind it must not hold.
    const QByteArray colour = "bytes:" + color_record::encode(Qt::red).toBase64();
    const QByteArray kinds[] = {"\"texto\"", "true", "12.5", "bytes:AAECAw==", colour};
    const char* keys[] = {"speed", "size", "opacity", "textColor", "bgColor", "invisible", "map"};
    for (const char* key : keys) {
        for (const QByteArray& kind : kinds) {
            const bool number = qstrcmp(key, "speed") == 0 || qstrcmp(key, "size") == 0
                                || qstrcmp(key, "opacity") == 0;
            const bool isColour = qstrcmp(key, "textColor") == 0 || qstrcmp(key, "bgColor") == 0;
            const bool boolean = !number && !isColour;
            // Skip the one kind that is right for the key.
            if ((number && kind == "12.5") || (boolean && kind == "true")
                || (isColour && kind == colour))
                continue;
            // The file holds this one key: the other six take their defaults by being absent, so
            // the same seven checks serve for every pair.
            writeFile(settingsPath(), QByteArray(key) + " = " + kind + "\n");
            const auto app = launch();
            // Names the pair in a failure, since the loop goes on after a failed EXPECT.
            const std::string where = std::string(key) + " = " + kind.toStdString();
            EXPECT_EQ(app->sSpeed->doubleValue(), 40) << where;
            EXPECT_EQ(app->sSize->doubleValue(), 48) << where;
            EXPECT_EQ(app->sOpacity->doubleValue(), 0.35) << where;
            EXPECT_EQ(app->wText->color(), QColor(Qt::white)) << where;
            EXPECT_EQ(app->wBg->color(), QColor(Qt::black)) << where;
            EXPECT_EQ(app->invChk->state(), 0) << where;
            EXPECT_TRUE(app->showMap) << where;
        }
    }
}

TEST_F(FaultTest, AGarbageSettingsFileGivesDefaultsAndKeepsItsGoodKeys)
{
    QByteArray garbage(4096, '\0');
    // 7919 is odd, so each run of 256 bytes holds every byte value once, and the content is the
    // same at every run.
    for (int i = 0; i < garbage.size(); ++i)
        garbage[i] = char((i * 7919) % 256);
    writeFile(settingsPath(), garbage);
    {
        const auto app = launch();
        EXPECT_EQ(app->sSpeed->doubleValue(), 40);
        EXPECT_TRUE(app->showMap);
    }
    // A good line before a bad one: the speed must survive while the size falls back to 48.
    writeFile(settingsPath(), "speed = 90\nsize = ]]]not a value\n");
    const auto app = launch();
    EXPECT_EQ(app->sSpeed->doubleValue(), 90);
    EXPECT_EQ(app->sSize->doubleValue(), 48);
    app->changed(); // the next write replaces the bad line
    EXPECT_EQ(defaults_format::parse(readFile(settingsPath())).value(QStringLiteral("size")),
              QVariant(48.0));
}

TEST_F(FaultTest, AHundredMegabyteScriptShowsItsFirstUnitsAndIsKeptUntilTheNextSave)
{
    QDir().mkpath(dataFolder());
    {
        QFile file(scriptPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Blocks of 1 MiB, written 100 times, make 104,857,600 bytes without holding them all in
        // memory.
        const QByteArray block(1 << 20, 'x');
        for (int i = 0; i < 100; ++i)
            ASSERT_EQ(file.write(block), block.size());
    }
    const auto app = launch();
    EXPECT_EQ(app->tv->string(), QString(5000, u'x'));
    EXPECT_FALSE(app->moreBtn->isHidden());
    // Opening alone must not write the shortened text back over the file.
    EXPECT_EQ(QFileInfo(scriptPath()).size(), 100 << 20);
    // Into editing and out again, with nothing typed, is enough to save the 5000 units shown; each
    // x is one byte in UTF-8, hence 5000 bytes.
    app->edit->click();
    app->edit->click();
    EXPECT_EQ(QFileInfo(scriptPath()).size(), 5000);
}
