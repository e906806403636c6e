// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "testmodes/CommandLine.h"

#include <QObject>
#include <QPoint>
#include <QSize>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class Playback;
class QWidget;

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
// The panel's frame in a test run: 600 × 400, its bottom-left corner 200
// right of and 400 above the primary screen's.
inline constexpr QPoint kTestOffset(200, 400);
inline constexpr QSize kTestSize(600, 400);

// Sixteen numbered paragraphs, one empty line between them, none after the
// last.
QString demoText();

// The argument right after the first "--snapshot", taken as it stands even
// when it looks like an option; nothing when "--snapshot" is absent or last.
std::optional<QString> snapshotPath(const QStringList& arguments);

} // namespace test_modes

// The set-up of a run for automated checks, as the options ask: the
// "--test-magenta" look and frame, with the capture state from
// "--invisible" and a quit 16 s later; the snapshot's demo text, scroll and
// capture. What it does to the panel it does through the panel's hooks.
class TestModes : public QObject {
    Q_OBJECT

public:
    struct Panel {
        // An opaque magenta background, set from code so nothing is stored.
        std::function<void()> showTestLook;
        // Moves and resizes the panel, in Qt screen coordinates.
        std::function<void(const QRect&)> place;
        std::function<void(bool)> setExcludedFromCapture;
        std::function<void()> stopSavingFrame;
        // Shows text in the script's style; the script file never sees it.
        std::function<void(const QString&)> showText;
        // What a snapshot captures; null when there is nothing yet.
        std::function<QWidget*()> content;
    };

    TestModes(const CommandLine& options, Playback& playback, Panel panel,
              QObject* parent = nullptr);

    // Runs the set-up the options ask for, once the panel is on screen.
    void start();

    // The delayed steps of a snapshot run. The scroll step schedules the
    // capture step; the capture step writes the image and then quits.
    void runSnapshotScroll(const QString& path);
    void runSnapshotCapture(const QString& path);
    // Saves the panel's central widget as a PNG at path (relative to the current
    // folder), replacing a file there; false when nothing was written.
    bool captureSnapshot(const QString& path) const;

private:
    void setUpTestMode();
    void setUpSnapshot(const QString& path);

    const CommandLine m_options;
    Playback& m_playback;
    const Panel m_panel;
};
