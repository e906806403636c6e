// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/system/BaseDirectories.h"

#include <QDir>

namespace platform {

namespace {

QString absoluteVariable(const char* name)
{
    // An unset variable reads as an empty string, which is not an absolute path, so unset, empty
    // and relative values all come back as "".
    const QString value = qEnvironmentVariable(name);
    return QDir::isAbsolutePath(value) ? QDir::cleanPath(value) : QString();
}

QString baseDirectory(const char* variable, const QString& underHome)
{
    if (QString set = absoluteVariable(variable); !set.isEmpty())
        return set;
    // HOME is read only when the XDG variable gave nothing. With HOME=/home/ana/ the config folder
    // becomes /home/ana/.config, cleanPath folding the doubled slash.
    const QString home = absoluteVariable("HOME");
    return home.isEmpty() ? QString() : QDir::cleanPath(home + u'/' + underHome);
}

} // namespace

QString dataHome()
{
    return baseDirectory("XDG_DATA_HOME", QStringLiteral(".local/share"));
}

QString configHome()
{
    return baseDirectory("XDG_CONFIG_HOME", QStringLiteral(".config"));
}

QString cacheHome()
{
    return baseDirectory("XDG_CACHE_HOME", QStringLiteral(".cache"));
}

} // namespace platform
