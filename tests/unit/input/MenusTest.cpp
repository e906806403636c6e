#include "input/Menus.h"

#include "support/HelpText.h"

#include <gtest/gtest.h>

TEST(HelpText, TheFailureLineAppearsOnlyWhenAHotKeyFailed)
{
    // A key another program holds is not listed among those that work.
    const std::pair<QStringList, QString> cases[] = {
        {{}, kFixedHelp + kCaptureNote},
        {{QStringLiteral("⌃⌥P")},
         fixedHelpWithout({QStringLiteral("Ctrl+Alt+P")}) +
             QStringLiteral("\n\nNo disponibles (ya los usa otra app): Ctrl+Alt+P") + kCaptureNote},
        {{QStringLiteral("⌃⌥T"), QStringLiteral("⌃⌥C")},
         QStringLiteral("Funcionan aunque estés en otra app:\n\n"
                        "Ctrl+Alt+P  Pausar o seguir el texto\n\n"
                        "Con la ventana delante:\n") +
             kFixedHelp.section(QStringLiteral("Con la ventana delante:\n"), 1) +
             QStringLiteral("\n\nNo disponibles (ya los usa otra app): Ctrl+Alt+T, Ctrl+Alt+C") +
             kCaptureNote},
        {{QStringLiteral("⌃⌥T"), QStringLiteral("⌃⌥P"), QStringLiteral("⌃⌥C")},
         QStringLiteral("Con la ventana delante:\n") +
             kFixedHelp.section(QStringLiteral("Con la ventana delante:\n"), 1) +
             QStringLiteral("\n\nNo disponibles (ya los usa otra app): Ctrl+Alt+T, Ctrl+Alt+P, "
                            "Ctrl+Alt+C") +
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
