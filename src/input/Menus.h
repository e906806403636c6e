// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "input/HotKeys.h"
#include "platform/HotKeyService.h"

#include <QObject>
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

// The note on screen capture: no backend here can leave a window out of
// captures, so the capture box does not, and the panel is to be hidden
// before recording. It names hideKey as the way to hide it, or the Ver
// menu's item when that is empty.
QString captureNote(const QString& hideKey);

// The click-through banner: the way out that works now. The hot key when it
// is bound; otherwise the tray where there is one, and starting the
// prompter again, which always ends click-through.
QString clickThroughBanner(const QString& clickThroughKey, bool tray);

// A window item of the Ver menu, with its hot key named only while bound.
QString windowItemTitle(const QString& title, const QString& boundKey);

// The Ver menu's window items, without their hot keys.
inline const QString kViewItemWindow = QStringLiteral("Mostrar/ocultar ventana");
inline const QString kViewItemClickThrough = QStringLiteral("Clics a través");

// Why click-through is refused under a window manager that would swallow
// the clicks.
inline const QString kClickThroughRefused =
    QStringLiteral("\u26A0\uFE0E Clics a través no funciona bajo sway y otros compositores "
                   "wlroots: los clics no llegarían a la ventana de detrás.");
// The help's note on such a window manager.
inline const QString kWlrootsNote = QStringLiteral(
    "\n\nBajo sway y otros compositores wlroots, la ventana no se mantiene encima de las demás "
    "ni en todos los escritorios, y \u00ABClics a través\u00BB no está disponible: los clics "
    "no pasarían a la ventana de detrás.");

// The informative text: the fixed help, then the hot keys that could not be
// registered (only when there are any), then the note on screen capture.
// The hot keys are named by the keys the desktop bound where it chose them,
// and the ones missing are grouped by why they are.
QString informativeText(const std::vector<platform::HotKeyBinding>& hotKeys);

} // namespace help_text

class HotKeys;
class Label;
class PrompterWindow;
class TextView;
class QAction;
class QKeyEvent;
class QMenuBar;

// The window's menus in its top strip (or a global menu bar), their keys,
// the shortcuts help, and the texts that name the hot keys: the Ver menu's
// window items and the click-through banner. What an item asks of the rest
// of the prompter it says with a signal; quitting it does itself.
class Menus : public QObject {
    Q_OBJECT

public:
    // The edit items act on text; the hot keys are named as hotKeys has
    // them bound. A test run also writes the help it shows.
    Menus(PrompterWindow& window, TextView& text, Label& banner, const HotKeys& hotKeys,
          bool testRun, QObject* parent = nullptr);

    void buildMenu();
    // The help dialog, modal, above the panel.
    void showShortcuts();
    // F10 opens the strip's first menu, Alt with a menu's underlined letter
    // that menu, also while the click-through banner covers the strip; true
    // when the key opened one.
    bool openMenuFromKey(QKeyEvent* event);
    // Names a hot key in the banner and the Ver menu only while it is bound,
    // and otherwise the way that works instead (the tray, while one shows).
    // Called whenever the bindings or the tray change.
    void showHotKeysInTexts(bool trayShown);

    QMenuBar* strip() const { return m_menuBar; }
    QAction* windowItem() const { return m_windowItem; }
    QAction* clickThroughItem() const { return m_clickThroughItem; }

signals:
    void toggleBarChosen();
    void toggleVisibleChosen();
    void clickThroughChosen();
    void quitChosen();
    // The banner's text changed, and with it its size.
    void bannerChanged();

private:
    PrompterWindow& m_window;
    TextView* const m_textView;
    Label* const m_banner;
    const HotKeys& m_hotKeys;
    const bool m_testRun;
    QMenuBar* m_menuBar = nullptr;
    QAction* m_windowItem = nullptr;
    QAction* m_clickThroughItem = nullptr;
};
