// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryFile>
#include <cstdio>
#include <unistd.h>

// Sends this process's standard error to a file while it lives.
class StdErrCapture {
public:
    StdErrCapture()
    {
        m_file.open();
        std::fflush(stderr);
        m_saved = dup(STDERR_FILENO);
        dup2(m_file.handle(), STDERR_FILENO);
    }
    ~StdErrCapture() { restore(); }
    StdErrCapture(const StdErrCapture&) = delete;
    StdErrCapture& operator=(const StdErrCapture&) = delete;

    // Everything written so far, as UTF-8.
    QString text()
    {
        std::fflush(stderr);
        QFile reader(m_file.fileName());
        reader.open(QIODevice::ReadOnly);
        return QString::fromUtf8(reader.readAll());
    }

    // The lines written so far that start with one of the prefixes, in
    // order (Qt's own warnings share the stream).
    QStringList lines(const QStringList& prefixes)
    {
        QStringList found;
        for (const QString& line : text().split(u'\n')) {
            for (const QString& prefix : prefixes) {
                if (line.startsWith(prefix)) {
                    found << line;
                    break;
                }
            }
        }
        return found;
    }

private:
    void restore()
    {
        if (m_saved < 0)
            return;
        std::fflush(stderr);
        dup2(m_saved, STDERR_FILENO);
        close(m_saved);
        m_saved = -1;
    }

    QTemporaryFile m_file;
    int m_saved = -1;
};
