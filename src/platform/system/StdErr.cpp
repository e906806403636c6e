// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/system/StdErr.h"

#include <QString>
#include <cstdio>

namespace platform {

void writeErrorLine(const QString& line)
{
    QByteArray bytes = line.toUtf8();
    // The line feed joins the bytes first, so line and ending go out in one write.
    bytes.append('\n');
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
    std::fflush(stderr);
}

void writeOutput(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    // Written by length, so a null character inside the text does not cut it short.
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fflush(stdout);
}

} // namespace platform
