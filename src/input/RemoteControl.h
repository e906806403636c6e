// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "storage/Settings.h"

#include <QString>
#include <QtGlobal>

// The prompter seen as a media player: its scroll position and speed in the
// units of the media-player interface. Time is the distance the text still
// has to scroll at the current speed, so a position is offset ÷ speed.
namespace remote_control {

// The speed that plays at rate 1: the default speed.
inline constexpr double kRateOneSpeed = settings::kSpeed.fallback;
// Characters of the script's first line that make its title.
inline constexpr qsizetype kTitleLength = 80;

// The one track: the script.
inline constexpr char kTrackId[] = "/app/quillora/Quillora/script";

// Microseconds of playback that an offset in points takes at speed.
qint64 microsecondsFor(double points, double speed);
// Points that so many microseconds scroll at speed.
double pointsFor(qint64 microseconds, double speed);

double rateFor(double speed);
double speedFor(double rate);

// "Playing" while playing; paused, "Stopped" at the top and "Paused"
// anywhere else.
QString statusOf(bool playing, double position);

// The first line with something on it, trimmed and cut to kTitleLength
// (never inside a surrogate pair); "Guion vacío" when there is none.
QString titleOf(const QString& script);

} // namespace remote_control

// The App methods defined with the remote control (RemoteControl.cpp):
// remoteState and startRemoteControl.
