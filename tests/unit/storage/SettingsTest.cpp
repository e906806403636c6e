// SPDX-License-Identifier: GPL-3.0-or-later

#include "storage/Settings.h"

#include "storage/SettingsFormat.h"
#include "support/FileSizeLimit.h"
#include "support/FullDisk.h"
#include "support/Sandbox.h"

#include <QDir>
#include <cmath>

// Tests the file format in memory, parse against serialize, and then the Settings store that keeps
// a table over one file. The store tests also read or write the file behind the store's back,
// which separates what reached the disk from what the table remembers. Writes are made to fail by
// a size limit, a full tmpfs and a file in the folder's place; after the first two, the table
// keeps the refused value and a later write stores it. Stores on one path share a table, which is
// loaded again when a store is constructed after the file has changed.
class SettingsTest : public Sandbox {};

TEST(SettingsFormat, EveryKindReadsBackAsItself)
{
    QSettings::SettingsMap map;
    map.insert(QStringLiteral("speed"), 47.3);
    map.insert(QStringLiteral("map"), false);
    // The length is given because the first byte is zero, which would end a plain C string at
    // once.
    map.insert(QStringLiteral("textColor"), QByteArray("\x00\x01\xfe\xff", 4));
    // A quote, a backslash and a line break would each end or bend a quoted one-line value if they
    // were not escaped.
    map.insert(QStringLiteral("QuilloraWin"), QStringLiteral("1 \"2\" \\3\n4"));
    // Text that looks like a number has to stay text, so the quotes must survive the round trip.
    map.insert(QStringLiteral("asText"), QStringLiteral("40"));
    const QSettings::SettingsMap back = settings_format::parse(settings_format::serialize(map));
    ASSERT_EQ(back.size(), map.size());
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        EXPECT_EQ(back.value(it.key()), it.value()) << it.key().toStdString();
        // QVariant compares numbers and Booleans by value: a false that came back as 0.0 would
        // pass the line above, so the type is checked too.
        EXPECT_EQ(back.value(it.key()).typeId(), it.value().typeId()) << it.key().toStdString();
    }
}

TEST(SettingsFormat, BadLinesAreSkippedAndGoodOnesKept)
{
    // The good lines stand after bad ones, so a parser that gave up at the first bad line would
    // lose them.
    const QSettings::SettingsMap map = settings_format::parse("garbage without equals\n"
                                                              "= no key\n"
                                                              "speed = 60\n"
                                                              "size = \"unterminated\n"
                                                              "textColor = bytes:!!notbase64!!\n"
                                                              "\xff\xfe = binary junk\n"
                                                              "map = true\n"
                                                              "opacity = word\n");
    EXPECT_EQ(map.value(QStringLiteral("speed")), QVariant(60.0));
    EXPECT_EQ(map.value(QStringLiteral("map")), QVariant(true));
    EXPECT_FALSE(map.contains(QStringLiteral("size")));
    EXPECT_FALSE(map.contains(QStringLiteral("textColor")));
    // A bare word is no bad line: it is kept as text, and turning it away is left to the typed
    // reads.
    EXPECT_EQ(map.value(QStringLiteral("opacity")).typeId(), QMetaType::QString);
}

TEST_F(SettingsTest, TypedReadsTreatAnotherKindAsAbsent)
{
    writeFile(settingsPath(), "speed = \"40\"\n"
                              "size = 52.5\n"
                              "opacity = nan\n"
                              "invisible = 1\n"
                              "map = false\n"
                              "bgColor = \"not data\"\n"
                              "textColor = bytes:AAEC\n");
    Settings d(settingsPath());
    EXPECT_EQ(d.number(QStringLiteral("speed")), std::nullopt) << "text is not a number";
    EXPECT_EQ(d.number(QStringLiteral("size")), 52.5);
    EXPECT_EQ(d.number(QStringLiteral("opacity")), std::nullopt) << "not finite";
    EXPECT_EQ(d.boolean(QStringLiteral("invisible")), std::nullopt) << "a number is no Boolean";
    EXPECT_EQ(d.boolean(QStringLiteral("map")), false);
    // Quoted text stays text; only the bytes: form, as in the textColor line, is read as data.
    EXPECT_EQ(d.data(QStringLiteral("bgColor")), std::nullopt);
    EXPECT_EQ(d.data(QStringLiteral("textColor")), QByteArray("\x00\x01\x02", 3));
    EXPECT_EQ(d.number(QStringLiteral("absent")), std::nullopt);
}

TEST_F(SettingsTest, WritesReachTheFileAtOnce)
{
    Settings d(settingsPath());
    ASSERT_TRUE(d.setDouble(QStringLiteral("speed"), 57.3));
    ASSERT_TRUE(d.setBool(QStringLiteral("map"), false));
    // The file is parsed while the store is still alive, so the values cannot have been written by
    // its destructor.
    const QSettings::SettingsMap onDisk = settings_format::parse(readFile(settingsPath()));
    EXPECT_EQ(onDisk.value(QStringLiteral("speed")), QVariant(57.3));
    EXPECT_EQ(onDisk.value(QStringLiteral("map")), QVariant(false));
}

TEST_F(SettingsTest, AFailedWriteLeavesThePreviousFileWholeAndIsWrittenNextTime)
{
    Settings d(settingsPath());
    ASSERT_TRUE(d.setDouble(QStringLiteral("speed"), 40));
    const QByteArray before = readFile(settingsPath());
    {
        // The 4000 bytes are far more than the ten bytes of room. The limit ends with the block,
        // so the later write is free of it.
        FileSizeLimit limit(before.size() + 10); // the next file will not fit
        EXPECT_FALSE(d.setData(QStringLiteral("textColor"), QByteArray(4000, 'c')));
    }
    EXPECT_EQ(readFile(settingsPath()), before) << "Qt's own sync would leave 0 bytes here";
    // The count shows that the failed write left no second file, such as a half-written temporary
    // one, beside the settings.
    EXPECT_EQ(QDir(configHome() + QStringLiteral("/Quillora")).entryList(QDir::Files).size(), 1);

    // Once writing works again, the next write carries the lost one too.
    ASSERT_TRUE(d.setDouble(QStringLiteral("size"), 60));
    const QSettings::SettingsMap onDisk = settings_format::parse(readFile(settingsPath()));
    EXPECT_EQ(onDisk.value(QStringLiteral("textColor")), QVariant(QByteArray(4000, 'c')));
    EXPECT_EQ(onDisk.value(QStringLiteral("size")), QVariant(60.0));
}

TEST_F(SettingsTest, AFullDiskLeavesThePreviousFileWhole)
{
    FullDisk disk(home() + QStringLiteral("/small"));
    if (!disk.mounted())
        GTEST_SKIP() << "mounting a tmpfs needs root";
    // The store has to live on the small disk, so this test does not use settingsPath().
    const QString path = disk.path() + QStringLiteral("/Quillora.conf");
    Settings d(path);
    ASSERT_TRUE(d.setDouble(QStringLiteral("speed"), 40));
    const QByteArray before = readFile(path);

    // The disk is filled only after one write has succeeded, so there is a previous file to lose.
    disk.fill();
    EXPECT_FALSE(d.setData(QStringLiteral("textColor"), QByteArray(4000, 'c')));
    EXPECT_EQ(readFile(path), before) << "Qt's own INI sync leaves 0 bytes and no error here";

    disk.release();
    ASSERT_TRUE(d.setBool(QStringLiteral("map"), false));
    const QSettings::SettingsMap onDisk = settings_format::parse(readFile(path));
    // The colour was refused on the full disk and is never set again; it gets here with the write
    // of map.
    EXPECT_EQ(onDisk.value(QStringLiteral("textColor")), QVariant(QByteArray(4000, 'c')));
    EXPECT_EQ(onDisk.value(QStringLiteral("speed")), QVariant(40.0));
}

TEST_F(SettingsTest, AnUnwritableLocationFailsQuietly)
{
    // With a file at the folder's path, no settings folder can be made below it.
    writeFile(configHome(), "a file where the folder should be");
    Settings d;
    EXPECT_FALSE(d.setBool(QStringLiteral("map"), true));
    // The table may keep the unsaved true or hold nothing; only a false would fail.
    EXPECT_EQ(d.boolean(QStringLiteral("map")).value_or(true), true);
}

TEST_F(SettingsTest, StoresOfOneFileShareItsTableAndAChangedFileIsReadAgain)
{
    // The second key is not one the program sets. It has to survive the rewriting of the whole
    // file.
    writeFile(settingsPath(), "speed = 50\nclave = \"de otro programa\"\n");
    Settings first(settingsPath());
    ASSERT_TRUE(first.setDouble(QStringLiteral("size"), 60));
    Settings second(settingsPath());
    EXPECT_EQ(second.number(QStringLiteral("size")), 60) << "the same table";
    ASSERT_TRUE(second.setBool(QStringLiteral("map"), false));
    // Sharing works both ways: the older store sees what the newer one wrote.
    EXPECT_EQ(first.boolean(QStringLiteral("map")), false);
    const QSettings::SettingsMap onDisk = settings_format::parse(readFile(settingsPath()));
    EXPECT_EQ(onDisk.value(QStringLiteral("clave")), QVariant(QStringLiteral("de otro programa")));
    EXPECT_EQ(onDisk.value(QStringLiteral("size")), QVariant(60.0));

    writeFile(settingsPath(), "speed = 70 \n"); // another size, whatever the clock says
    EXPECT_EQ(first.number(QStringLiteral("speed")), 50) << "read once, not at every read";
    // Constructing a store is what notices the changed file and loads it again.
    Settings third(settingsPath());
    EXPECT_EQ(third.number(QStringLiteral("speed")), 70);
    // The reload replaced the shared table, so the older store loses size, which the new file does
    // not have.
    EXPECT_EQ(first.number(QStringLiteral("size")), std::nullopt);
}

TEST(SettingsSetAside, NumbersTheNamesAfterTheFile)
{
    // The first name has no number; counting shows from the second on.
    EXPECT_EQ(Settings::setAsideName(QStringLiteral("/c/Quillora.conf"), 1),
              QStringLiteral("/c/Quillora.conf.grande"));
    EXPECT_EQ(Settings::setAsideName(QStringLiteral("/c/Quillora.conf"), 2),
              QStringLiteral("/c/Quillora.conf.grande.2"));
}
