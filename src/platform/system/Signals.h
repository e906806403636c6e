// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

namespace platform {

// SIGTERM, SIGINT and SIGHUP end the event loop as a quit does, with the
// status a shell gives a process ended by that signal (128 + its number), so
// whatever a normal quit writes (a frame change still waiting for its timer)
// is written. Call once, after the application object exists.
void quitOnTerminationSignals();

} // namespace platform
