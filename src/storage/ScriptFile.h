// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

// The one script file: where it lives, how it is read at start-up and how it
// is written back after every change.
namespace script_file {

// Maximum script length in UTF-16 code units.
inline constexpr qsizetype kLimit = 5000;

// Shown when the loaded script is empty. It names the key that hides the
// controls as this platform writes it.
QString placeholder();

struct Location {
    QString dataFolder;   // <data home>/Quillora
    QString legacyFolder; // <data home>/Marovel, only ever moved, never created
    QString file;         // <data folder>/guion.txt
};

// The folders under a given data home ($XDG_DATA_HOME here); empty paths when
// no data home could be found.
Location locationUnder(const QString& dataHome);

// The location rule: finds the data home, moves a legacy folder into place
// when only that one exists, creates the data folder (failures ignored) and
// returns the script file's path, or an empty path when the system gives no
// data home at all (then nothing is loaded and every save fails).
QString locate();

// The first n UTF-16 code units of text; a high surrogate whose low half was
// cut off becomes one U+FFFD, so the result is exactly min(n, length) units.
QString utf16Prefix(const QString& text, qsizetype n);

// How the file breaks its lines. The text itself always uses "\n".
enum class LineEnding { Lf, CrLf, Cr };

// The style of the first line break in text; Lf when there is none.
LineEnding lineEndingOf(const QString& text);
// The text with every "\r\n" and lone "\r" as "\n".
QString withLfLineEndings(const QString& text);
// The text, whose line breaks are "\n", with the given style's.
QString withLineEndings(const QString& text, LineEnding lineEnding);

// How far past the kept part a file is read to decide whether it is UTF-8.
inline constexpr qint64 kLookAheadBytes = 4 << 20;

// Reads the file as strict UTF-8 and keeps its first kLimit code units
// (repaired at the cut), with its line breaks as "\n". Only the first
// kLookAheadBytes are read, so start-up takes the same time for any size;
// readability is decided on them. A missing file, anything that is not a
// regular file, or bytes that are not UTF-8 give empty text. unreadable,
// when given, tells whether a regular file was there that could not be read:
// its bytes are the user's and must not be lost to the next save.
// lineEnding, when given, gets the file's line-ending style. longer, when
// given, tells whether the file holds more than the text returned: a save
// of that text would shorten it.
QString read(const QString& path, bool* unreadable = nullptr, LineEnding* lineEnding = nullptr,
             bool* longer = nullptr);

// The text to show at start-up: read(), or the placeholder when that is empty.
QString load(const QString& path, bool* unreadable = nullptr, LineEnding* lineEnding = nullptr,
             bool* longer = nullptr);

// Why a copy of the script is kept beside it, which names the copy.
inline constexpr QStringView kUnreadableCopy = u"ilegible"; // could not be read
inline constexpr QStringView kWholeCopy = u"largo";         // longer than the limit

// The n-th name for a kept copy of the script beside it: for an unreadable
// one guion.ilegible.txt, then guion.ilegible.2.txt, guion.ilegible.3.txt, ...
QString keptCopyName(const QString& path, int n, QStringView why = kUnreadableCopy);

// Keeps the file's bytes under the first kept-copy name not yet taken, so
// that no earlier copy is replaced. The path of the copy, or empty when none
// could be made.
QString keepCopy(const QString& path, QStringView why);
inline QString keepUnreadable(const QString& path)
{
    return keepCopy(path, kUnreadableCopy);
}

// Replaces the file with the UTF-8 bytes of text, atomically: afterwards it
// holds either the old or the new contents, never a mixture. False on
// failure, with its reason in reason when given.
// The text's line breaks are written in the given style. Only a regular
// file (or none) is ever replaced.
bool save(const QString& path, const QString& text, QString* reason = nullptr,
          LineEnding lineEnding = LineEnding::Lf);

// Why no save to path can succeed as things stand (no data folder, or
// something there that is not a regular file), as failureReason gives it;
// empty when a save may well succeed.
QString unusableReason(const QString& path);

// Why a write failed, for the user, from the system's error number: short,
// lower case, to follow "No se puede guardar el guion: ".
QString failureReason(int error);

} // namespace script_file
