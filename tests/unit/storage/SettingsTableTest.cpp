// SPDX-License-Identifier: GPL-3.0-or-later

#include "storage/SettingsTable.h"

#include "storage/ColorRecord.h"
#include "storage/Settings.h"
#include "support/Sandbox.h"

// Holds the settings table to literal values, then checks what settings::read makes of a file and
// what settings::entries offers for storing. In the read test, writeFile puts text at the
// sandbox's settingsPath() before a Settings is constructed on that path, and the table supplies
// the default wherever the store has no usable value. The tests of the entries work on values in
// memory and need no sandbox.
class SettingsTest : public Sandbox {};

// Stored files rely on these keys, defaults and ranges: they are written out
// here, not taken from the table.
TEST(SettingsTable, HoldsTheKeysDefaultsAndRangesOfStoredFiles)
{
    struct NumberCase {
        settings::Number setting;
        const char* key;
        double fallback, minimum, maximum;
    };
    const NumberCase numbers[] = {{settings::kSpeed, "speed", 40, 5, 220},
                                  {settings::kSize, "size", 48, 18, 120},
                                  {settings::kOpacity, "opacity", 0.35, 0, 1}};
    for (const NumberCase& c : numbers) {
        EXPECT_EQ(settings::key(c.setting), QLatin1String(c.key));
        EXPECT_EQ(c.setting.fallback, c.fallback) << c.key;
        EXPECT_EQ(c.setting.minimum, c.minimum) << c.key;
        EXPECT_EQ(c.setting.maximum, c.maximum) << c.key;
    }
    EXPECT_EQ(settings::key(settings::kInvisible), QStringLiteral("invisible"));
    EXPECT_FALSE(settings::kInvisible.fallback);
    EXPECT_EQ(settings::key(settings::kMap), QStringLiteral("map"));
    EXPECT_TRUE(settings::kMap.fallback);
    EXPECT_EQ(settings::key(settings::kTextColor), QStringLiteral("textColor"));
    // The fallback goes through QColor so that the colours are compared, whatever type the table
    // keeps it in.
    EXPECT_EQ(QColor(settings::kTextColor.fallback), QColor(Qt::white));
    EXPECT_EQ(settings::key(settings::kBgColor), QStringLiteral("bgColor"));
    EXPECT_EQ(QColor(settings::kBgColor.fallback), QColor(Qt::black));
    EXPECT_EQ(settings::key(settings::kPanelFrame), QStringLiteral("QuilloraWin"));
}

TEST_F(SettingsTest, ReadsGiveTheStoredValueUnclampedOrTheDefault)
{
    Settings empty(settingsPath());
    EXPECT_EQ(settings::read(empty, settings::kSpeed), 40);
    EXPECT_EQ(settings::read(empty, settings::kMap), true);
    EXPECT_EQ(settings::read(empty, settings::kBgColor), QColor(Qt::black));

    // AAEC is good base64, but its three bytes are no colour record, so textColor falls back at
    // the colour decoding and not at the parsing. The bgColor line is built with the real encoder
    // and has to come through.
    writeFile(settingsPath(), "speed = \"40\"\n"
                              "size = 200\n"
                              "opacity = nan\n"
                              "invisible = 1\n"
                              "map = false\n"
                              "textColor = bytes:AAEC\n"
                              "bgColor = bytes:" +
                                  color_record::encode(Qt::blue).toBase64() + "\n");
    Settings d(settingsPath());
    EXPECT_EQ(settings::read(d, settings::kSpeed), 40) << "text is not a number";
    // 200 lies above the table's maximum of 120, so a clamp added to the read would show here.
    EXPECT_EQ(settings::read(d, settings::kSize), 200) << "no reader clamps";
    EXPECT_EQ(settings::read(d, settings::kOpacity), 0.35) << "not finite";
    // A 1 taken as true would differ from the default of false.
    EXPECT_EQ(settings::read(d, settings::kInvisible), false) << "a number is no Boolean";
    // The default is true, so this false has to come from the file.
    EXPECT_EQ(settings::read(d, settings::kMap), false);
    EXPECT_EQ(settings::read(d, settings::kTextColor), QColor(Qt::white)) << "not a colour";
    EXPECT_EQ(settings::read(d, settings::kBgColor), QColor(Qt::blue));
}

TEST(SettingsEntries, AColourThatCannotBeStoredIsLeftOut)
{
    settings::StyleValues values;
    values.backgroundColor = QColor();
    QStringList keys;
    for (const auto& [key, value] : settings::entries(values))
        keys << key;
    // Lists compare in order, so this fixes the order of the entries as well as the absence of
    // bgColor.
    EXPECT_EQ(keys, (QStringList{QStringLiteral("speed"), QStringLiteral("size"),
                                 QStringLiteral("opacity"), QStringLiteral("textColor")}));
    EXPECT_EQ(settings::colourEntry(QStringLiteral("bgColor"), QColor()), std::nullopt);
}

TEST(SettingsEntries, TheDefaultStyleValuesAreTheTablesDefaults)
{
    const settings::StyleValues values;
    EXPECT_EQ(values.speed, 40);
    EXPECT_EQ(values.size, 48);
    EXPECT_EQ(values.opacity, 0.35);
    EXPECT_EQ(values.textColor, QColor(Qt::white));
    EXPECT_EQ(values.backgroundColor, QColor(Qt::black));
}
