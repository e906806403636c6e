#include "input/Menus.h"

#include "support/HelpText.h"

#include <gtest/gtest.h>

TEST(HelpText, TheFailureLineAppearsOnlyWhenAHotKeyFailed)
{
    const std::pair<QStringList, QString> cases[] = {
        {{}, kFixedHelp + kCaptureNote},
        {{QStringLiteral("⌃⌥P")},
         kFixedHelp + QStringLiteral("\n\nNo disponibles (ya los usa otra app): Ctrl+Alt+P") +
             kCaptureNote},
        {{QStringLiteral("⌃⌥T"), QStringLiteral("⌃⌥C")},
         kFixedHelp +
             QStringLiteral("\n\nNo disponibles (ya los usa otra app): Ctrl+Alt+T, Ctrl+Alt+C") +
             kCaptureNote},
    };
    for (const auto& [failed, text] : cases)
        EXPECT_EQ(help_text::informativeText(failed), text) << failed.join(u' ').toStdString();
}

TEST(HelpText, OnlyAPlatformThatCanLeaveTheWindowOutOfCapturesPromisesIt)
{
    EXPECT_TRUE(help_text::captureNote(true).contains(QStringLiteral("OBS no la graba")));
    EXPECT_FALSE(help_text::captureNote(false).contains(QStringLiteral("OBS no la graba")));
    EXPECT_FALSE(help_text::captureNote(false).contains(QStringLiteral("macOS")));
}
