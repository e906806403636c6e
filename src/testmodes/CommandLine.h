// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// The prompter's command line, read once at start. Every option but --help
// and --version asks for one of the runs for automated checks (TestModes.h);
// options it does not know are ignored, as they always were.
struct CommandLine {
    bool help = false;    // "--help", "-h": the options, then exit
    bool version = false; // "--version", "-v": the version, then exit
    bool testMagenta = false;
    bool snapshot = false;
    bool demo = false;
    bool invisible = false;
    // The argument right after the first "--snapshot", taken as it stands
    // even when it looks like an option (so "--snapshot --demo" both writes
    // a file named "--demo" and shows the demo text); nothing when
    // "--snapshot" is absent or last.
    std::optional<QString> snapshotPath;
};

// The options in arguments, whose first entry names the program.
CommandLine parseCommandLine(const QStringList& arguments);

// What --help and --version print, in Spanish.
QString commandLineHelp();
QString commandLineVersion();
