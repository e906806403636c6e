// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "platform/HotKeyService.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <array>
#include <memory>
#include <vector>

// The three system-wide combinations, Control+Alt and a letter.
namespace hot_keys {

// What a combination does. The value is its id with the hot-key service,
// and the number the test-mode trace lines show.
enum class Id : quint32 {
    ToggleVisible = 1,      // show or hide the panel
    TogglePlay = 2,         // play or pause, bringing a hidden panel back
    ToggleClickThrough = 3, // clicks pass to the window behind, or not
};

struct HotKey {
    quint32 keysym; // the X11 key symbol of the letter
    Id id;
    const char16_t* label;
    // Where the desktop lists the program's shortcuts (the shortcuts
    // portal): a name that stays the same every run, and what it does, as
    // the help says it.
    const char* name;
    const char16_t* description;
};

// In registration order, which is also the order of the failed labels.
inline constexpr std::array<HotKey, 3> kTable{{
    {0x74, Id::ToggleVisible, u"\u2303\u2325T", "mostrar", u"Mostrar u ocultar la ventana"},    // t
    {0x70, Id::TogglePlay, u"\u2303\u2325P", "pausar", u"Pausar o seguir el texto"},            // p
    {0x63, Id::ToggleClickThrough, u"\u2303\u2325C", "clics", u"Clics a través de la ventana"}, // c
}};

// The line written to standard error at every start:
// atajos registrados: 2/3 fallidos: ["⌃⌥T"]
QString statusLine(qsizetype registered, const QStringList& failed);
// Written after it where the keys are X11 grabs under a Wayland compositor,
// which the status line counts as failed.
inline const QString kX11WindowsOnlyLine =
    QStringLiteral("atajos: esta sesión Wayland no tiene portal de atajos globales; las "
                   "combinaciones solo actúan mientras una ventana X11 tiene el teclado");

// The two lines written for every press in test mode, before and after the
// action.
QString traceBefore(int id, bool visible, bool clickThrough, bool playing);
QString traceAfter(bool visible, bool clickThrough, bool playing, bool banner);

} // namespace hot_keys

// The three hot keys with the platform's service: what became of each, and
// every press, told on the main loop's next turn rather than inside the
// window system's event dispatch.
class HotKeys : public QObject {
    Q_OBJECT

public:
    explicit HotKeys(QObject* parent = nullptr);
    ~HotKeys() override;

    // Makes the platform's service and asks it for the whole table.
    void registerHotKeys();
    // What the service answered (now, later, or again after a change).
    void takeHotKeyBindings(const std::vector<platform::HotKeyBinding>& bindings);

    // What became of each hot key, in table order: registered, with the
    // keys the desktop bound, or refused and why. Unanswered until the
    // service answers, which a desktop portal does in its own time; the
    // failed labels follow it, and the status line is written at its first
    // answer.
    const std::vector<platform::HotKeyBinding>& bindings() const { return m_bindings; }
    // The labels of the hot keys that do not act from every program.
    const QStringList& failed() const { return m_failed; }
    // How many of the table's hot keys act from every program.
    qsizetype registeredCount() const;

signals:
    // A registered combination was pressed.
    void pressed(int id);
    // The bindings changed: the texts that name the keys follow them.
    void bindingsChanged();

private:
    std::unique_ptr<platform::HotKeyService> m_service;
    std::vector<platform::HotKeyBinding> m_bindings;
    QStringList m_failed;
    bool m_reported = false;
};
