// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/widgets/Keys.h"

#include <QKeySequence>

namespace platform {

QString keyLabel(QKeyCombination combination)
{
#ifdef Q_OS_MACOS
    // The symbols a Mac keyboard and its menus use.
    return QKeySequence(combination).toString(QKeySequence::NativeText);
#else
    // What a PC keyboard's keys read, in any language: "Ctrl", "Alt". The
    // native text would follow Qt's translation, which spells out
    // "Control" in Spanish.
    return QKeySequence(combination).toString(QKeySequence::PortableText);
#endif
}

} // namespace platform
