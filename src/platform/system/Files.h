// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QString>

class QFile;

class QIODevice;

namespace platform {

// Replaces the file at path with exactly these bytes, or leaves the old file
// whole. Returns false on any failure (missing folder, full disk, size limit),
// with the system's error number in error when given (0 when none is known).
bool writeFileAtomically(const QString& path, const QByteArray& bytes, int* error = nullptr);

// Writes all bytes to a device and pushes them out of Qt's buffer, so a
// failing write is seen here rather than hidden until after commit.
bool writeAllAndFlush(QIODevice& device, const QByteArray& bytes);

// True if anything (file, folder, link) exists at the path.
bool itemExists(const QString& path);

// Renames a file or folder; false on failure.
bool moveItem(const QString& from, const QString& to);

// Removes the file (or link) at path; false on failure.
bool removeFile(const QString& path);

// Creates a folder and its missing parents; true also if it already exists.
bool createFolder(const QString& path);

// True if a folder (or a link to one) is at the path.
bool isFolder(const QString& path);

// What lies at a path, following symbolic links. Only a regular file is
// ever read or replaced: a FIFO blocks whoever opens it, and renaming over a
// device node would destroy it.
enum class ItemKind { Absent, RegularFile, Other };
ItemKind itemKind(const QString& path);

// Opens the regular file at path for reading without blocking, whatever
// lies there. False for anything else, or when it cannot be opened.
bool openRegularFile(QFile& file, const QString& path);

// Gives the file at from a second name, to, that did not exist before: a
// hard link where the file system allows one (instant, no space taken, and
// it keeps the bytes after the first name is replaced), a copy otherwise.
// Never replaces anything at to.
enum class KeepResult { Kept, NameTaken, Failed };
KeepResult keepUnderNewName(const QString& from, const QString& to);

} // namespace platform
