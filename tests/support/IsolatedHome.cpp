// SPDX-License-Identifier: GPL-3.0-or-later

#include "support/IsolatedHome.h"

#include <QDir>
#include <QFile>

// Points the home, XDG and session bus variables of the whole process into a temporary folder, and
// puts the saved values back on destruction. Two such objects must nest, since each one restores
// whatever it found when it was made.
IsolatedHome::IsolatedHome()
{
    // The single-instance socket goes in the runtime folder, which must be
    // the user's alone.
    if (!m_dir.isValid() || !QDir().mkdir(runtimeFolder()))
        return;
    QFile::setPermissions(runtimeFolder(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    m_oldHome = qgetenv("HOME");
    m_oldConfig = qgetenv("XDG_CONFIG_HOME");
    m_oldData = qgetenv("XDG_DATA_HOME");
    m_oldRuntime = qgetenv("XDG_RUNTIME_DIR");
    m_oldCache = qgetenv("XDG_CACHE_HOME");
    m_oldBus = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    qputenv("HOME", home().toUtf8());
    qputenv("XDG_CONFIG_HOME", configHome().toUtf8());
    qputenv("XDG_DATA_HOME", dataHome().toUtf8());
    qputenv("XDG_RUNTIME_DIR", runtimeFolder().toUtf8());
    qputenv("XDG_CACHE_HOME", cacheHome().toUtf8());
    qputenv("DBUS_SESSION_BUS_ADDRESS",
            "unix:path=" + (home() + QStringLiteral("/no-bus")).toUtf8());
    // Set last: after the early return above nothing has been saved, and a destructor that
    // restored anyway would overwrite the user's variables with empty values.
    m_valid = true;
}

IsolatedHome::~IsolatedHome()
{
    if (!m_valid)
        return;
    qputenv("HOME", m_oldHome);
    qputenv("XDG_CONFIG_HOME", m_oldConfig);
    qputenv("XDG_DATA_HOME", m_oldData);
    qputenv("XDG_RUNTIME_DIR", m_oldRuntime);
    qputenv("XDG_CACHE_HOME", m_oldCache);
    qputenv("DBUS_SESSION_BUS_ADDRESS", m_oldBus);
}
