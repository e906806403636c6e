// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/system/StdErr.h"

#include <QString>
#include <cstdio>

namespace platform {

void writeErrorLine(const QString& line)
{
    QByteArray bytes = line.toUtf8();
    bytes.append('\n');
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
    std::fflush(stderr);
}

} // namespace platform
