// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QSettings>

// The text form of the settings file. One "key = value" per line; the kind
// of every value is visible in its spelling, so a number stored as text
// reads back as text:
//   speed = 40               number (finite decimal)
//   map = true               Boolean
//   textColor = bytes:AAEC   bytes, base64
//   QuilloraWin = "1 2 3 4"  text, quoted with \" \\ \n escapes
// Lines that do not parse are skipped (and dropped at the next write).
namespace settings_format {

QByteArray serialize(const QSettings::SettingsMap& map);
QSettings::SettingsMap parse(const QByteArray& bytes);

} // namespace settings_format
