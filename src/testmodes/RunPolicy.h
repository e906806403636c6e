// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "testmodes/CommandLine.h"

// What a run for automated checks (--test-magenta, --snapshot) does
// differently from the user's prompter, in one place. Such a run stands
// apart: it runs beside the user's prompter, keeps none of its choices and
// writes none of the user's script, and says on standard error what checks
// cannot read from the screen.
class RunPolicy {
public:
    RunPolicy() = default;
    explicit RunPolicy(const CommandLine& options)
        : m_testRun(options.testMagenta || options.snapshot)
    {
    }

    bool isTestRun() const { return m_testRun; }
    // The settings the user sets from the panel (style, map, capture) are
    // stored.
    bool storesChoices() const { return !m_testRun; }
    // Edits of the script are written to its file.
    bool savesScript() const { return !m_testRun; }
    // Hot keys and the help are traced on standard error.
    bool writesTrace() const { return m_testRun; }
    // The tray icon, the single-instance claim and the remote control: what
    // only one prompter of the session may have.
    bool joinsSession() const { return !m_testRun; }

private:
    bool m_testRun = false;
};
