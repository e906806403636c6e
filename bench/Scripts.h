// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "app/App.h"
#include "support/IsolatedHome.h"

#include <QString>
#include <memory>

// Scripts and controllers for the benchmarks.

namespace bench {

// Benchmarks run on the offscreen platform in the tests' throw-away HOME, so
// they neither need a display nor touch the user's script and settings; with
// QUILLORA_BENCH_PLATFORM set (xcb), on that platform instead. Call before
// the application object is made; the folder lives as long as the returned
// object.
std::unique_ptr<IsolatedHome> isolate();

// The demo paragraphs repeated to the given length in UTF-16 units.
QString demoScript(qsizetype length);

// Writes the script to the script file of the current HOME and launches a
// controller on it, with the first paint done.
std::unique_ptr<App> launchWithScript(const QString& script);

} // namespace bench
