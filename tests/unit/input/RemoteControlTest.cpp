// SPDX-License-Identifier: GPL-3.0-or-later

#include "input/RemoteControl.h"

#include <gtest/gtest.h>

using namespace remote_control;

// Checks the conversions between the prompter's values and those shown to a remote control: points
// to microseconds, speed to rate, playing state to a status word, and script to title. The first
// two are tested in both directions, so a change to one function must be matched in its inverse.
TEST(RemoteControl, PositionsAreTheTimeTheTextTakesAtTheSpeed)
{
    struct Case {
        double points, speed;
        qint64 microseconds;
    };
    // Points over speed gives seconds: 400 at 80 is 5 s, or 5'000'000 microseconds.
    const Case cases[] = {
        {0, 40, 0},           {40, 40, 1'000'000}, {400, 40, 10'000'000},
        {400, 80, 5'000'000}, {1, 3, 333'333},     {2, 3, 666'667}, // rounded, not cut
        {100, 220, 454'545},  {0.667, 40, 16'675},
    };
    for (const auto& [points, speed, microseconds] : cases) {
        EXPECT_EQ(microsecondsFor(points, speed), microseconds) << points << " at " << speed;
        // Rounding to a whole microsecond is off by half of one at most, which is speed * 0.5e-6
        // points; the tolerance is twice that.
        EXPECT_NEAR(pointsFor(microseconds, speed), points, speed * 1e-6)
            << microseconds << " at " << speed;
    }
    EXPECT_DOUBLE_EQ(pointsFor(-10'000'000, 40), -400); // a seek backwards
}

TEST(RemoteControl, RateOneIsTheDefaultSpeed)
{
    // The rate is the speed over 40, so 47.3 gives 1.1825.
    const std::pair<double, double> cases[] = {
        {40, 1}, {5, 0.125}, {220, 5.5}, {80, 2}, {47.3, 1.1825}};
    for (const auto& [speed, rate] : cases) {
        EXPECT_DOUBLE_EQ(rateFor(speed), rate) << speed;
        EXPECT_DOUBLE_EQ(speedFor(rate), speed) << rate;
    }
}

TEST(RemoteControl, StoppedMeansPausedAtTheTop)
{
    struct Case {
        bool playing;
        double position;
        const char* status;
    };
    // The position counts only while not playing, and half a point from the top is already
    // "Paused".
    const Case cases[] = {
        {true, 0, "Playing"},   {true, 300, "Playing"}, {false, 0, "Stopped"},
        {false, 0.5, "Paused"}, {false, 300, "Paused"},
    };
    for (const auto& [playing, position, status] : cases)
        EXPECT_EQ(statusOf(playing, position), QString::fromLatin1(status))
            << playing << " at " << position;
}

TEST(RemoteControl, TheTitleIsTheFirstLineWithSomethingOnIt)
{
    const QString eighty(80, u'a');
    const QString pair = QStringLiteral("\U0001F600"); // two UTF-16 units
    // Titles are trimmed and hold 80 UTF-16 units at most. After 79 letters the pair would take
    // units 80 and 81, so it is dropped whole; after 78 it just fits.
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("Hola\nmundo"), QStringLiteral("Hola")},
        {QStringLiteral("\n\n  \t\n  Buenas tardes  \nsegunda"), QStringLiteral("Buenas tardes")},
        {QStringLiteral("\r\nPrimera\r\n"), QStringLiteral("Primera")},
        {eighty + u'b', eighty},
        {eighty, eighty},
        // Never half a character.
        {QString(79, u'a') + pair + u'z', QString(79, u'a')},
        {QString(78, u'a') + pair + u'z', QString(78, u'a') + pair},
        {QString(), QStringLiteral("Guion vacío")},
        {QStringLiteral(" \n\t\n"), QStringLiteral("Guion vacío")},
    };
    for (const auto& [script, title] : cases)
        EXPECT_EQ(titleOf(script), title) << script.left(20).toStdString();
}
