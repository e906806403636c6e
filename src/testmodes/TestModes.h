// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QRectF>
#include <QString>
#include <QStringList>
#include <optional>

// The command-line runs for automated visual checks: a known look and size
// ("--test-magenta"), a generated script ("--demo") and a PNG image of the
// panel's content ("--snapshot PATH").
namespace test_modes {

// A test run ends by itself this long after its set-up.
inline constexpr int kTestRunMs = 16000;
// A snapshot run scrolls this long after its set-up, and captures this long
// after the scroll, in a later pass of the event loop.
inline constexpr int kScrollDelayMs = 1000;
inline constexpr int kCaptureDelayMs = 500;
// Where a snapshot scrolls to, before the scroll engine clamps it.
inline constexpr double kSnapshotPosition = 900;
// The panel's frame in a test run, unflipped against the primary screen.
inline constexpr QRectF kTestFrame(200, 400, 600, 400);

// Whether the arguments ask for a test or snapshot run. Such a run stands
// apart from the user's prompter: it runs beside one and writes none of the
// user's script.
bool isTestRun(const QStringList& arguments);

// Sixteen numbered paragraphs, one empty line between them, none after the
// last.
QString demoText();

// The argument right after the first "--snapshot", taken as it stands even
// when it looks like an option; nothing when "--snapshot" is absent or last.
std::optional<QString> snapshotPath(const QStringList& arguments);

} // namespace test_modes

// The App methods defined with the test modes (TestModes.cpp): setUpTestMode,
// setUpSnapshot, runSnapshotScroll, runSnapshotCapture and captureSnapshot.
