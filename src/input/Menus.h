// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "input/HotKeys.h"
#include "platform/HotKeyService.h"

#include <QString>
#include <QStringList>
#include <vector>

// The texts of the shortcuts help.
namespace help_text {

inline const QString kMessage = QStringLiteral("Atajos de teclado");

// A global hot key of the hot-key table, by its id, as the platform names
// its keys ("Ctrl+Alt+T").
QString hotKeyText(hot_keys::Id id);

// The keys of a hot key while it is bound (those the desktop chose, or the
// combination asked for); empty while it is not, when naming it would point
// to a key that does nothing.
QString boundKeyText(hot_keys::Id id, const std::vector<platform::HotKeyBinding>& hotKeys);

// The note on screen capture: what the capture box does, or where the
// platform cannot leave a window out of captures, that it does not. It
// names hideKey as the way to hide the panel, or the Ver menu's item when
// that is empty.
QString captureNote(bool canExclude, const QString& hideKey);

// The click-through banner: the way out that works now. The hot key when it
// is bound; otherwise the tray where there is one, and starting the
// prompter again, which always ends click-through.
QString clickThroughBanner(const QString& clickThroughKey, bool tray);

// A window item of the Ver menu, with its hot key named only while bound.
QString windowItemTitle(const QString& title, const QString& boundKey);

// The Ver menu's window items, without their hot keys.
inline const QString kViewItemWindow = QStringLiteral("Mostrar/ocultar ventana");
inline const QString kViewItemClickThrough = QStringLiteral("Clics a través");

// The informative text: the fixed help, then the hot keys that could not be
// registered (only when there are any), then the note on screen capture.
// The hot keys are named by the keys the desktop bound where it chose them,
// and the ones missing are grouped by why they are.
QString informativeText(const std::vector<platform::HotKeyBinding>& hotKeys);
// The same where every label given was refused because another program
// holds it, and the others are registered as asked.
QString informativeText(const QStringList& failedHotKeys);

} // namespace help_text

// The App methods defined with the menus (Menus.cpp): buildMenu,
// showShortcuts, openMenuFromKey and showHotKeysInTexts; and with the tray, the other way to the
// window actions (Tray.cpp): buildTray.
