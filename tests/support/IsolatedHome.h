// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

// A throw-away home for as long as the object lives: HOME, XDG_CONFIG_HOME,
// XDG_DATA_HOME and XDG_RUNTIME_DIR point into a fresh temporary folder, and
// the session bus address at a socket that does not exist, so nothing run
// meanwhile reads or writes the user's script and settings or reaches a bus.
// The variables are put back and the folder removed afterwards. Used by the
// Sandbox fixture and by the benchmarks, which link no test framework.
class IsolatedHome {
public:
    IsolatedHome();
    ~IsolatedHome();
    IsolatedHome(const IsolatedHome&) = delete;
    IsolatedHome& operator=(const IsolatedHome&) = delete;

    // False when the folders could not be made; nothing is redirected then.
    bool isValid() const { return m_valid; }

    QString home() const { return m_dir.path(); }
    QString dataHome() const { return home() + QStringLiteral("/data"); }
    QString configHome() const { return home() + QStringLiteral("/config"); }
    QString runtimeFolder() const { return home() + QStringLiteral("/runtime"); }
    QString cacheHome() const { return home() + QStringLiteral("/cache"); }

private:
    QTemporaryDir m_dir;
    bool m_valid = false;
    QByteArray m_oldHome, m_oldConfig, m_oldData, m_oldRuntime, m_oldCache, m_oldBus;
};
