// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

class QString;

namespace platform {

// Writes one diagnostic line to standard error as UTF-8 followed by a line
// feed, flushed at once so a reader sees it even if the process is killed.
void writeErrorLine(const QString& line);

} // namespace platform
