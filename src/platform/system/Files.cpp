// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/system/Files.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

bool writeAllAndFlush(QIODevice& device, const QByteArray& bytes)
{
    if (device.write(bytes) != bytes.size())
        return false;
    // QSaveFile::commit() reports success even when its final buffered write
    // failed, leaving a truncated file; flushing here makes the failure ours.
    if (auto* file = qobject_cast<QFileDevice*>(&device)) {
        if (!file->flush() || file->error() != QFileDevice::NoError)
            return false;
    }
    return true;
}

bool writeFileAtomically(const QString& path, const QByteArray& bytes, int* error)
{
    // errno right after the call that failed, before clean-up changes it.
    const auto failed = [error](int number) {
        if (error)
            *error = number;
        return false;
    };
    if (path.isEmpty())
        return failed(ENOENT);
    if (itemKind(path) == ItemKind::Other)
        return failed(EINVAL);
    QSaveFile file(path);
    file.setDirectWriteFallback(false);
    errno = 0;
    if (!file.open(QIODevice::WriteOnly))
        return failed(errno);
    if (!writeAllAndFlush(file, bytes)) {
        const int number = errno;
        file.cancelWriting(); // the temporary file is discarded; the old file stays
        return failed(number);
    }
    if (!file.commit())
        return failed(errno);
    return true;
}

bool itemExists(const QString& path)
{
    return !path.isEmpty() && (QFileInfo::exists(path) || QFileInfo(path).isSymLink());
}

bool moveItem(const QString& from, const QString& to)
{
    return QDir().rename(from, to);
}

bool removeFile(const QString& path)
{
    return ::unlink(QFile::encodeName(path).constData()) == 0;
}

bool createFolder(const QString& path)
{
    return !path.isEmpty() && QDir().mkpath(path);
}

bool isFolder(const QString& path)
{
    return !path.isEmpty() && QFileInfo(path).isDir();
}

KeepResult keepUnderNewName(const QString& from, const QString& to)
{
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    // The link names what a symbolic link points to, not the link itself.
    if (::linkat(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), AT_SYMLINK_FOLLOW) ==
        0)
        return KeepResult::Kept;
    if (errno == EEXIST)
        return KeepResult::NameTaken;
    QFile in(from);
    if (!in.open(QIODevice::ReadOnly))
        return KeepResult::Failed;
    const QByteArray bytes = in.readAll();
    if (in.error() != QFileDevice::NoError)
        return KeepResult::Failed;
    QFile out(to);
    if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return out.exists() ? KeepResult::NameTaken : KeepResult::Failed;
    if (!writeAllAndFlush(out, bytes)) {
        out.remove(); // a partial copy would pass for the original
        return KeepResult::Failed;
    }
    return KeepResult::Kept;
}

ItemKind itemKind(const QString& path)
{
    struct stat status {};
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &status) != 0)
        return ItemKind::Absent;
    return S_ISREG(status.st_mode) ? ItemKind::RegularFile : ItemKind::Other;
}

bool openRegularFile(QFile& file, const QString& path)
{
    // Non-blocking, so that a FIFO cannot hold the open; the type is then
    // checked on what was opened, not on a name that may have changed.
    const int descriptor =
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0)
        return false;
    struct stat status {};
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode) ||
        ::fcntl(descriptor, F_SETFL, 0) != 0) {
        ::close(descriptor);
        return false;
    }
    return file.open(descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle);
}

} // namespace platform
