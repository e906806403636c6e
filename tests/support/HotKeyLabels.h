// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

// The global hot keys' labels, as the status line and the help name them.
inline const QString kT = QStringLiteral("\u2303\u2325T");
inline const QString kP = QStringLiteral("\u2303\u2325P");
inline const QString kC = QStringLiteral("\u2303\u2325C");
