// SPDX-License-Identifier: GPL-3.0-or-later

#include "editing/Counter.h"

#include <QColor>
#include <gtest/gtest.h>

namespace {

// Checks how a character count is written and how the counter's look follows it. Tables of lengths
// go through fmtN and counter::forLength, and the text, colour and visibility that come back are
// compared.
const QColor kGold = QColor::fromRgbF(0.85f, 0.72f, 0.42f, 1.0f);

} // namespace

TEST(Counter, NumbersAreGroupedByThreesWithFullStops)
{
    const std::pair<qint64, const char*> cases[] = {
        {0, "0"},        {999, "999"},           {1234, "1.234"},  {4500, "4.500"},
        {5000, "5.000"}, {1234567, "1.234.567"}, {-4500, "-4.500"}};
    for (const auto& [n, text] : cases)
        EXPECT_EQ(fmtN(n), QString::fromLatin1(text));
}

TEST(Counter, ColourAndVisibilityFollowTheLength)
{
    struct Case {
        qint64 n;
        bool editing;
        QColor color;
        bool shown, moreShown;
    };
    const QColor faintWhite = QColor::fromRgbF(1, 1, 1, 0.8f);
    // Taken from the function itself, so the table only shows that both editing states agree on
    // it; its red channel is checked separately below.
    const QColor red = counter::forLength(5000, false).color;
    // The lengths sit on either side of each threshold: 4499 shows only while editing, 4500 turns
    // gold and always shows, 5000 also sets moreShown.
    const Case cases[] = {
        {4499, false, faintWhite, false, false}, {4499, true, faintWhite, true, false},
        {4500, false, kGold, true, false},       {4999, true, kGold, true, false},
        {5000, false, red, true, true},          {5000, true, red, true, true},
    };
    for (const Case& c : cases) {
        const counter::State state = counter::forLength(c.n, c.editing);
        EXPECT_EQ(state.color, c.color) << c.n;
        EXPECT_EQ(state.shown, c.shown) << c.n << " " << c.editing;
        EXPECT_EQ(state.moreShown, c.moreShown) << c.n;
    }
    EXPECT_EQ(red.red(), 255);
    EXPECT_EQ(counter::forLength(1234, true).text, QStringLiteral(" 1.234 / 5.000 caracteres "));
}
