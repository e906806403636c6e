// SPDX-License-Identifier: GPL-3.0-or-later

#include "testmodes/TestModes.h"

#include <gtest/gtest.h>

namespace {

// Names a case in a failure message; an empty last argument shows only as a trailing space.
QString joined(const QStringList& arguments)
{
    return arguments.join(u' ');
}

} // namespace

TEST(DemoText, SixteenNumberedParagraphsOneEmptyLineApart)
{
    const QString text = test_modes::demoText();
    const QStringList paragraphs = text.split(QStringLiteral("\n\n"));
    // The loop below indexes up to 15, so a wrong count has to stop the test here.
    ASSERT_EQ(paragraphs.size(), 16);
    const QString tail =
        QStringLiteral(". Este es un guion de prueba para comprobar el mapa del texto.");
    for (int n = 1; n <= 16; ++n)
        EXPECT_EQ(paragraphs[n - 1], QStringLiteral("Párrafo ") + QString::number(n) + tail) << n;
    EXPECT_FALSE(text.contains(QStringLiteral("\n\n\n")));
    EXPECT_FALSE(text.endsWith(u'\n'));
    EXPECT_TRUE(text.startsWith(QStringLiteral("Párrafo 1. ")));
}

TEST(SnapshotPath, IsTheArgumentAfterTheFirstSnapshotTakenAsItStands)
{
    struct Case {
        QStringList arguments;
        // No path and an empty path differ: --snapshot at the end gives nullopt, while an empty
        // argument after it gives a present, empty string.
        std::optional<QString> path;
    };
    // The search stops at the first --snapshot and takes what follows without looking at it. In
    // --snapshot --snapshot x, the path is therefore the second --snapshot and not x.
    const Case cases[] = {
        {{}, std::nullopt},
        {{QStringLiteral("--snapshot")}, std::nullopt},
        {{QStringLiteral("--demo"), QStringLiteral("--snapshot")}, std::nullopt},
        {{QStringLiteral("--snapshot=out.png")}, std::nullopt},
        {{QStringLiteral("--snapshot"), QStringLiteral("out.png")}, QStringLiteral("out.png")},
        {{QStringLiteral("--demo"), QStringLiteral("--snapshot"), QStringLiteral("a b/c.png")},
         QStringLiteral("a b/c.png")},
        {{QStringLiteral("--snapshot"), QStringLiteral("--demo")}, QStringLiteral("--demo")},
        {{QStringLiteral("--snapshot"), QStringLiteral("--snapshot"), QStringLiteral("x")},
         QStringLiteral("--snapshot")},
        {{QStringLiteral("--snapshot"), QStringLiteral("first"), QStringLiteral("--snapshot"),
          QStringLiteral("second")},
         QStringLiteral("first")},
        {{QStringLiteral("--snapshot"), QString()}, QString()},
    };
    // Unlike parseCommandLine, snapshotPath is given the arguments here without a program name in
    // front.
    for (const Case& c : cases)
        EXPECT_EQ(test_modes::snapshotPath(c.arguments), c.path)
            << joined(c.arguments).toStdString();
}
