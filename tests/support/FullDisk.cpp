// SPDX-License-Identifier: GPL-3.0-or-later

#include "support/FullDisk.h"

#include <QDir>
#include <QFile>
#include <sys/mount.h>

// Mounts a 256 KiB tmpfs for the life of the object and fills it through one file, so deleting
// that file gives all the space back.
FullDisk::FullDisk(const QString& mountPoint) : m_mountPoint(mountPoint)
{
    QDir().mkpath(mountPoint);
    m_mounted =
        ::mount("tmpfs", QFile::encodeName(mountPoint).constData(), "tmpfs", 0, "size=256k") == 0;
}

FullDisk::~FullDisk()
{
    // Detaching works even while a file on the mount is still open.
    if (m_mounted)
        ::umount2(QFile::encodeName(m_mountPoint).constData(), MNT_DETACH);
}

void FullDisk::fill()
{
    QFile filler(m_mountPoint + QStringLiteral("/filler"));
    // Unbuffered, so each write's result tells at once whether the bytes fitted.
    if (!filler.open(QIODevice::Append | QIODevice::Unbuffered))
        return;
    const QByteArray block(512, 'f');
    while (filler.write(block) == block.size()) {
    }
    // The last partial block: byte by byte until nothing more fits.
    while (filler.write("f", 1) == 1) {
    }
}

void FullDisk::release()
{
    QFile::remove(m_mountPoint + QStringLiteral("/filler"));
}
