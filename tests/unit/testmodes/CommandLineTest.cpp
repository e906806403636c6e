// SPDX-License-Identifier: GPL-3.0-or-later

#include "testmodes/CommandLine.h"

#include "testmodes/RunPolicy.h"

#include <gtest/gtest.h>

TEST(CommandLine, ReadsEachOptionOnlyAsAWholeArgument)
{
    struct Case {
        QStringList arguments;
        bool help, version, testMagenta, snapshot, demo, invisible;
        std::optional<QString> path;
    };
    const QString snapshot = QStringLiteral("--snapshot");
    const Case cases[] = {
        {{}, false, false, false, false, false, false, std::nullopt},
        {{QStringLiteral("--help")}, true, false, false, false, false, false, std::nullopt},
        {{QStringLiteral("-h")}, true, false, false, false, false, false, std::nullopt},
        {{QStringLiteral("-v")}, false, true, false, false, false, false, std::nullopt},
        {{QStringLiteral("--x"), QStringLiteral("--test-magenta"), QStringLiteral("--invisible")},
         false,
         false,
         true,
         false,
         false,
         true,
         std::nullopt},
        {{snapshot, QStringLiteral("out.png"), QStringLiteral("--demo")},
         false,
         false,
         false,
         true,
         true,
         false,
         QStringLiteral("out.png")},
        // The path is the next argument as it stands, and still an option.
        {{snapshot, QStringLiteral("--demo")},
         false,
         false,
         false,
         true,
         true,
         false,
         QStringLiteral("--demo")},
        {{QStringLiteral("--demo"), snapshot},
         false,
         false,
         false,
         true,
         true,
         false,
         std::nullopt},
        {{QStringLiteral("--snapshot=out.png")},
         false,
         false,
         false,
         false,
         false,
         false,
         std::nullopt},
        {{QStringLiteral("--TEST-MAGENTA"), QStringLiteral("--Help")},
         false,
         false,
         false,
         false,
         false,
         false,
         std::nullopt},
    };
    for (const Case& c : cases) {
        const CommandLine options =
            parseCommandLine(QStringList{QStringLiteral("quillora")} + c.arguments);
        const std::string named = c.arguments.join(u' ').toStdString();
        EXPECT_EQ(options.help, c.help) << named;
        EXPECT_EQ(options.version, c.version) << named;
        EXPECT_EQ(options.testMagenta, c.testMagenta) << named;
        EXPECT_EQ(options.snapshot, c.snapshot) << named;
        EXPECT_EQ(options.demo, c.demo) << named;
        EXPECT_EQ(options.invisible, c.invisible) << named;
        EXPECT_EQ(options.snapshotPath, c.path) << named;
        EXPECT_EQ(RunPolicy(options).isTestRun(), c.testMagenta || c.snapshot) << named;
    }
}

TEST(RunPolicy, ATestRunKeepsNothingOfTheUsersAndTracesWhatItDoes)
{
    for (const bool testRun : {false, true}) {
        CommandLine options;
        options.snapshot = testRun;
        const RunPolicy policy(options);
        EXPECT_EQ(policy.storesChoices(), !testRun);
        EXPECT_EQ(policy.savesScript(), !testRun);
        EXPECT_EQ(policy.joinsSession(), !testRun);
        EXPECT_EQ(policy.writesTrace(), testRun);
    }
}

TEST(CommandLine, TheHelpNamesEveryOptionInSpanish)
{
    const QString help = commandLineHelp();
    EXPECT_TRUE(help.startsWith(QStringLiteral("Uso: quillora [opciones]\n")));
    for (const char* option :
         {"--help", "--version", "--test-magenta", "--invisible", "--snapshot RUTA", "--demo"})
        EXPECT_TRUE(help.contains(QString::fromLatin1(option))) << option;
    EXPECT_TRUE(commandLineVersion().startsWith(QStringLiteral("Quillora ")));
}
