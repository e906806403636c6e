// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QKeyCombination>
#include <QString>

namespace platform {

// A key combination as this platform writes it for its users, naming the
// keys on their keyboard: "Ctrl+Alt+T", "Ctrl+K" on Linux.
QString keyLabel(QKeyCombination combination);

} // namespace platform
