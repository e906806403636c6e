#pragma once

#include "app/App.h"

#include <QString>
#include <memory>

// Scripts and controllers for the benchmarks.
namespace bench {

// The demo paragraphs repeated to the given length in UTF-16 units.
QString demoScript(qsizetype length);

// Writes the script to the script file of the current HOME and launches a
// controller on it, with the first paint done.
std::unique_ptr<App> launchWithScript(const QString& script);

} // namespace bench
