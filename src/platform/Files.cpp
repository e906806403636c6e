#include "platform/Files.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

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

bool writeFileAtomically(const QString& path, const QByteArray& bytes)
{
    if (path.isEmpty())
        return false;
    QSaveFile file(path);
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (!writeAllAndFlush(file, bytes)) {
        file.cancelWriting(); // the temporary file is discarded; the old file stays
        return false;
    }
    return file.commit();
}

bool itemExists(const QString& path)
{
    return !path.isEmpty() && (QFileInfo::exists(path) || QFileInfo(path).isSymLink());
}

bool moveItem(const QString& from, const QString& to)
{
    return QDir().rename(from, to);
}

bool createFolder(const QString& path)
{
    return !path.isEmpty() && QDir().mkpath(path);
}

} // namespace platform
