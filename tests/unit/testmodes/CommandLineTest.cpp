// SPDX-License-Identifier: GPL-3.0-or-later

#include "testmodes/CommandLine.h"

#include "testmodes/RunPolicy.h"

#include <gtest/gtest.h>

namespace {

// The options a command line turns on, as bits, so that a case reads as one line.
enum Option : unsigned {
    // Each value is a separate bit, so a case can join options with | and be tested for one with
    // &.
    kHelp = 1,
    kVersion = 2,
    kTestMagenta = 4,
    kSnapshot = 8,
    kDemo = 16,
    kInvisible = 32,
};

} // namespace

// Each case checks every field of the result, so an option that is wrongly turned on fails as
// surely as one that is missed. Unknown arguments, such as --x, are passed over, and neither
// another letter case nor an = form counts as the option.
TEST(CommandLine, ReadsEachOptionOnlyAsAWholeArgument)
{
    struct Case {
        // The arguments after the program's name, split at spaces.
        const char* arguments;
        unsigned options;
        const char* path; // the snapshot's, or null for none
    };
    const Case cases[] = {
        {"", 0, nullptr},
        {"--help", kHelp, nullptr},
        {"-h", kHelp, nullptr},
        {"-v", kVersion, nullptr},
        {"--x --test-magenta --invisible", kTestMagenta | kInvisible, nullptr},
        {"--snapshot out.png --demo", kSnapshot | kDemo, "out.png"},
        // The path is the next argument as it stands, and still an option.
        {"--snapshot --demo", kSnapshot | kDemo, "--demo"},
        {"--demo --snapshot", kSnapshot | kDemo, nullptr},
        {"--snapshot=out.png", 0, nullptr},
        {"--TEST-MAGENTA --Help", 0, nullptr},
    };
    for (const Case& c : cases) {
        // Skipping empty parts turns the empty case into no arguments at all, not into one empty
        // argument.
        const QStringList arguments =
            QString::fromLatin1(c.arguments).split(u' ', Qt::SkipEmptyParts);
        // The parser expects the program's name first, as in argv, so it is put before the case's
        // arguments.
        const CommandLine options =
            parseCommandLine(QStringList{QStringLiteral("quillora")} + arguments);
        const std::string named = c.arguments;
        const auto on = [&c](Option option) { return (c.options & option) != 0; };
        EXPECT_EQ(options.help, on(kHelp)) << named;
        EXPECT_EQ(options.version, on(kVersion)) << named;
        EXPECT_EQ(options.testMagenta, on(kTestMagenta)) << named;
        EXPECT_EQ(options.snapshot, on(kSnapshot)) << named;
        EXPECT_EQ(options.demo, on(kDemo)) << named;
        EXPECT_EQ(options.invisible, on(kInvisible)) << named;
        // A --snapshot at the end turns the option on but has no path, so the two are checked
        // apart.
        const std::optional<QString> path =
            c.path ? std::optional(QString::fromLatin1(c.path)) : std::nullopt;
        EXPECT_EQ(options.snapshotPath, path) << named;
        // Either --test-magenta or --snapshot makes a test run; --demo and --invisible alone do
        // not.
        EXPECT_EQ(RunPolicy(options).isTestRun(), on(kTestMagenta) || on(kSnapshot)) << named;
    }
}

TEST(RunPolicy, ATestRunKeepsNothingOfTheUsersAndTracesWhatItDoes)
{
    for (const bool testRun : {false, true}) {
        CommandLine options;
        // One of the two test options is enough to switch the whole policy.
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
    // Only the start is fixed, so a new version number does not break the test.
    EXPECT_TRUE(commandLineVersion().startsWith(QStringLiteral("Quillora ")));
}
