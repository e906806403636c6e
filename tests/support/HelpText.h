// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "input/HotKeys.h"
#include "platform/HotKeyService.h"

#include <QString>
#include <QStringList>
#include <vector>

// The help as the user reads it, written out here on its own, for the
// suites that check the help text and the dialog that shows it.
inline const QString kFixedHelp = QStringLiteral(
    "Funcionan aunque estés en otra app:\n"
    "\n"
    "Ctrl+Alt+T  Mostrar u ocultar la ventana\n"
    "Ctrl+Alt+P  Pausar o seguir el texto\n"
    "Ctrl+Alt+C  Clics a través de la ventana (vuelve a pulsarlo para desactivarlo)\n"
    "\n"
    "Con la ventana delante:\n"
    "Espacio  ▶ / ⏸\n"
    "↑ ↓  Mover a mano\n"
    "← →  Velocidad\n"
    "Ctrl+K  Ocultar o mostrar los controles");
// The same help where some of the hot keys (not all) do not act: their lines
// are left out, and only the failure lines name them.
inline QString fixedHelpWithout(const QStringList& missingKeys)
{
    QStringList lines = kFixedHelp.split(u'\n');
    lines.removeIf([&](const QString& line) {
        return missingKeys.contains(line.section(QStringLiteral("  "), 0, 0));
    });
    return lines.join(u'\n');
}
// No X11 request leaves a window out of captures: the note says so, and
// names no macOS version.
inline const QString kCaptureNote = QStringLiteral(
    "\n\n«Oculto en grabaciones»: en este sistema la ventana se graba y se comparte como "
    "cualquier otra, y la casilla no está disponible. Antes de grabar o compartir la pantalla, "
    "oculta la ventana (Ctrl+Alt+T) o comparte solo otra ventana.");
// The same while Ctrl+Alt+T is not bound: it names the menu item instead.
inline const QString kCaptureNoteWithoutHideKey = QStringLiteral(
    "\n\n«Oculto en grabaciones»: en este sistema la ventana se graba y se comparte como "
    "cualquier otra, y la casilla no está disponible. Antes de grabar o compartir la pantalla, "
    "oculta la ventana (Ver → Mostrar/ocultar ventana) o comparte solo otra ventana.");

// The hot keys as the desktop answered them where every label given is
// held by another program and the others registered as asked.
inline std::vector<platform::HotKeyBinding> heldByAnother(const QStringList& failedLabels)
{
    std::vector<platform::HotKeyBinding> hotKeys;
    for (const hot_keys::HotKey& entry : hot_keys::kTable) {
        platform::HotKeyBinding binding{
            quint32(entry.id), quintptr(entry.id), platform::HotKeyRefusal::Taken, {}};
        if (failedLabels.contains(QString::fromUtf16(entry.label)))
            binding.reference.reset();
        hotKeys.push_back(binding);
    }
    return hotKeys;
}
