// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

class QString;

namespace platform {

// Writes one diagnostic line to standard error as UTF-8 followed by a line
// feed, flushed at once so a reader sees it even if the process is killed.
void writeErrorLine(const QString& line);

// Writes text as it is to standard output as UTF-8, flushed at once.
void writeOutput(const QString& text);

} // namespace platform
