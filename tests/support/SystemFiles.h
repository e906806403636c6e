// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QFile>
#include <QString>
#include <sys/stat.h>

// What the storage tests make or ask of the file system that Qt has no word
// for. The suites themselves stay clear of the system headers.

// A FIFO at path, readable and writable by the owner only; false on failure.
inline bool makeFifo(const QString& path)
{
    return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
}

// Which file is at the path (its inode number), 0 when there is none: a
// save that replaces the file puts another one there.
inline quint64 fileIdAt(const QString& path)
{
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? quint64(info.st_ino) : 0;
}
