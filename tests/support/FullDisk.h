// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

// A small tmpfs mounted for one test, which can be filled to the last byte
// to see what a write does on a full disk (ENOSPC). Mounting needs root, as
// CI has; elsewhere mounted() is false and the test skips.
class FullDisk {
public:
    explicit FullDisk(const QString& mountPoint);
    ~FullDisk();
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

    bool mounted() const { return m_mounted; }
    QString path() const { return m_mountPoint; }

    // Takes every free byte.
    void fill();
    // Gives the space back.
    void release();

private:
    QString m_mountPoint;
    bool m_mounted = false;
};
