// SPDX-License-Identifier: GPL-3.0-or-later

#include "input/HotKeys.h"

#include "support/HotKeyLabels.h"

#include <gtest/gtest.h>

// Compares the status line of the hot keys and the trace lines around a press with their full
// literal text, spaces and brackets included.
TEST(HotKeyLines, StatusAndTraceLinesHaveTheirExactForm)
{
    EXPECT_EQ(hot_keys::statusLine(3, {}), QStringLiteral("atajos registrados: 3/3 fallidos: []"));
    EXPECT_EQ(hot_keys::statusLine(2, {kT}),
              QStringLiteral("atajos registrados: 2/3 fallidos: [\"\u2303\u2325T\"]"));
    // The labels are quoted and joined by a comma and a space in the order given, here T, P, C.
    EXPECT_EQ(hot_keys::statusLine(0, {kT, kP, kC}),
              QStringLiteral("atajos registrados: 0/3 fallidos: [\"\u2303\u2325T\", "
                             "\"\u2303\u2325P\", \"\u2303\u2325C\"]"));
    // The flags are passed by position: visible, clickThrough, playing.
    EXPECT_EQ(hot_keys::traceBefore(2, true, false, false),
              QStringLiteral("hotkey 2 -> visible=true clickThrough=false playing=false"));
    EXPECT_EQ(hot_keys::traceAfter(true, false, true, false),
              QStringLiteral("  tras: visible=true clickThrough=false playing=true banner=false"));
}
