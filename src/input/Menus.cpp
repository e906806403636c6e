// SPDX-License-Identifier: GPL-3.0-or-later

#include "input/Menus.h"

#include "input/HotKeys.h"
#include "platform/system/StdErr.h"
#include "platform/widgets/Controls.h"
#include "platform/widgets/Fonts.h"
#include "platform/widgets/Keys.h"
#include "platform/widgets/TextView.h"
#include "platform/widgets/Views.h"
#include "platform/widgets/WindowButtons.h"
#include "platform/x11/WindowSystem.h"
#include "ui/PrompterWindow.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QTimer>

namespace help_text {

namespace {

// The keys that trigger a hot key: those the desktop bound, or the
// combination asked for.
QString shownKey(hot_keys::Id id, const std::vector<platform::HotKeyBinding>& hotKeys)
{
    const platform::HotKeyBinding* binding = platform::bindingFor(hotKeys, quint32(id));
    if (binding && binding->registered() && !binding->trigger.isEmpty())
        return binding->trigger;
    return hotKeyText(id);
}

// A heading and the lines of the hot keys that act as it says, or nothing
// when none does.
QString hotKeySection(const QString& heading, const std::vector<platform::HotKeyBinding>& hotKeys,
                      bool (*acts)(const platform::HotKeyBinding&))
{
    QString lines;
    for (const hot_keys::HotKey& entry : hot_keys::kTable) {
        const platform::HotKeyBinding* binding = platform::bindingFor(hotKeys, quint32(entry.id));
        if (binding && acts(*binding))
            lines += shownKey(entry.id, hotKeys) + QStringLiteral("  ") +
                     QString::fromUtf16(entry.description) +
                     (entry.id == hot_keys::Id::ToggleClickThrough
                          ? QStringLiteral(" (vuelve a pulsarlo para desactivarlo)\n")
                          : QStringLiteral("\n"));
    }
    return lines.isEmpty() ? QString() : heading + QStringLiteral("\n\n") + lines + u'\n';
}

// The hot keys that act (and only those), then the keys of the panel.
QString fixedText(const std::vector<platform::HotKeyBinding>& hotKeys)
{
    return hotKeySection(QStringLiteral("Funcionan aunque estés en otra app:"), hotKeys,
                         [](const platform::HotKeyBinding& b) { return b.global(); }) +
           hotKeySection(QStringLiteral("Solo mientras una ventana X11 tiene el teclado (esta "
                                        "sesión Wayland no tiene portal de atajos globales):"),
                         hotKeys,
                         [](const platform::HotKeyBinding& b) { return b.x11WindowsOnly; }) +
           QStringLiteral("Con la ventana delante:\n"
                          "Espacio  \u25B6 / \u23F8\n"
                          "\u2191 \u2193  Mover a mano\n"
                          "\u2190 \u2192  Velocidad\n"
                          "%1  Ocultar o mostrar los controles")
               .arg(platform::keyLabel(Qt::CTRL | Qt::Key_K));
}

// The line that names the hot keys missing for one reason.
QString failedPrefix(platform::HotKeyRefusal refusal)
{
    switch (refusal) {
    case platform::HotKeyRefusal::Taken:
        return QStringLiteral("\n\nNo disponibles (ya los usa otra app): ");
    case platform::HotKeyRefusal::NotAllowed:
        return QStringLiteral("\n\nNo disponibles (el escritorio no los ha permitido): ");
    case platform::HotKeyRefusal::NotAssigned:
        return QStringLiteral("\n\nNo disponibles (el escritorio no los ha asignado; puedes "
                              "asignarlos en los atajos de teclado de su configuración): ");
    case platform::HotKeyRefusal::NoAnswer:
        return QStringLiteral("\n\nNo disponibles (el escritorio no ha respondido): ");
    case platform::HotKeyRefusal::Lost:
        return QStringLiteral("\n\nNo disponibles (el servicio de atajos del escritorio se ha "
                              "detenido; volverán cuando se reinicie): ");
    case platform::HotKeyRefusal::Unsupported:
        return QStringLiteral("\n\nNo disponibles (este escritorio no tiene atajos globales): ");
    }
    return {};
}

} // namespace

QString boundKeyText(hot_keys::Id id, const std::vector<platform::HotKeyBinding>& hotKeys)
{
    const platform::HotKeyBinding* binding = platform::bindingFor(hotKeys, quint32(id));
    // A key that acts only while an X11 window has the keyboard is no way
    // out: click-through hands the keyboard to the window behind.
    if (!binding || !binding->global())
        return {};
    return binding->trigger.isEmpty() ? hotKeyText(id) : binding->trigger;
}

QString clickThroughBanner(const QString& clickThroughKey, bool tray)
{
    QString wayOut;
    if (!clickThroughKey.isEmpty())
        wayOut = QStringLiteral("pulsa %1 para desactivarlo").arg(clickThroughKey);
    else if (tray)
        wayOut = QStringLiteral("desactívalo en la bandeja o abre Quillora otra vez");
    else
        wayOut = QStringLiteral("abre Quillora otra vez para desactivarlo");
    return QStringLiteral("  \u26A0\uFE0E CLICS A TRAVÉS ACTIVO \u00B7 ") + wayOut +
           QStringLiteral("  ");
}

QString windowItemTitle(const QString& title, const QString& boundKey)
{
    return boundKey.isEmpty() ? title : title + QStringLiteral("  ") + boundKey;
}

QString captureNote(const QString& hideKey)
{
    // The box is named as it reads here, disabled.
    return QStringLiteral("\n\n\u00ABOculto en grabaciones\u00BB: en este sistema la ventana se "
                          "graba y se comparte como cualquier otra, y la casilla no está "
                          "disponible. Antes de grabar o compartir la pantalla, oculta la ventana "
                          "(%1) o comparte solo otra ventana.")
        .arg(hideKey.isEmpty() ? QStringLiteral("Ver \u2192 ") + kViewItemWindow : hideKey);
}

QString hotKeyText(hot_keys::Id id)
{
    for (const hot_keys::HotKey& entry : hot_keys::kTable) {
        if (entry.id != id)
            continue;
        // The table holds the letter's lower-case key symbol; Qt names the
        // key by its upper-case letter.
        const auto letter = Qt::Key(QChar(char16_t(entry.keysym)).toUpper().unicode());
        return platform::keyLabel(Qt::CTRL | Qt::ALT | letter);
    }
    return {};
}

QString informativeText(const std::vector<platform::HotKeyBinding>& hotKeys)
{
    QString text = fixedText(hotKeys);
    for (const auto refusal :
         {platform::HotKeyRefusal::Taken, platform::HotKeyRefusal::NotAllowed,
          platform::HotKeyRefusal::NotAssigned, platform::HotKeyRefusal::NoAnswer,
          platform::HotKeyRefusal::Lost, platform::HotKeyRefusal::Unsupported}) {
        // The keys asked for, in table order: those are what is missing.
        QStringList shown;
        for (const hot_keys::HotKey& entry : hot_keys::kTable) {
            const platform::HotKeyBinding* binding =
                platform::bindingFor(hotKeys, quint32(entry.id));
            if (binding && !binding->registered() && binding->refusal == refusal)
                shown << hotKeyText(entry.id);
        }
        if (!shown.isEmpty())
            text += failedPrefix(refusal) + shown.join(QStringLiteral(", "));
    }
    if (!platform::windowManagerSupport().clicksThrough)
        text += kWlrootsNote;
    return text + captureNote(boundKeyText(hot_keys::Id::ToggleVisible, hotKeys));
}

} // namespace help_text

namespace {

// Where the menus sit: in the panel's top strip, right of the window
// buttons, as high as the strip the text area leaves free.
constexpr int kStripHeight = 22;
constexpr int kGapAfterButtons = 6;

// The edit menu, in order: each item's title and key, the text view's
// command it gives, and whether that command has something to act on.
struct EditItem {
    const char16_t* title;
    QKeyCombination key;
    void (TextView::*command)();
    bool (*ready)(const TextView& view);
    bool separatorAfter = false;
};

bool hasSelection(const TextView& view)
{
    return view.textCursor().hasSelection();
}

const EditItem kEditItems[] = {
    {u"Deshacer", Qt::CTRL | Qt::Key_Z, &TextView::userUndo,
     [](const TextView& view) { return view.document()->isUndoAvailable(); }, true},
    {u"Cortar", Qt::CTRL | Qt::Key_X, &TextView::userCut, hasSelection},
    {u"Copiar", Qt::CTRL | Qt::Key_C, &TextView::copy, hasSelection},
    {u"Pegar", Qt::CTRL | Qt::Key_V, &TextView::userPaste,
     [](const TextView& view) { return view.canPaste(); }},
    {u"Seleccionar todo", Qt::CTRL | Qt::Key_A, &TextView::selectAll,
     [](const TextView&) { return true; }},
};

// The edit items act on the script's text view, and only while it is being
// edited and has the keyboard, as a responder chain would decide. This keeps
// their enabled state current. (While it can, the text view takes their keys
// itself, through the same change hooks.)
class EditItems : public QObject {
public:
    EditItems(QWidget* window, TextView* textView, QObject* parent)
        : QObject(parent), m_window(window), m_textView(textView)
    {
    }

    void add(QAction* action, const EditItem& item) { m_items.append({action, &item}); }

    // The text view is asked only when it has the keyboard: while it is
    // being destroyed it has given the keyboard up first, and the focus
    // change that tells so must not call into it.
    bool editing() const
    {
        return m_window->focusWidget() == m_textView && !m_textView->isReadOnly();
    }

    void refresh()
    {
        const bool on = editing();
        for (const auto& [action, item] : m_items)
            action->setEnabled(on && item->ready(*m_textView));
    }

    void watch(QMenu* editMenu)
    {
        connect(editMenu, &QMenu::aboutToShow, this, &EditItems::refresh);
        connect(m_textView, &QTextEdit::undoAvailable, this, &EditItems::refresh);
        connect(m_textView, &QTextEdit::selectionChanged, this, &EditItems::refresh);
        connect(qApp, &QApplication::focusChanged, this, &EditItems::refresh);
        connect(QApplication::clipboard(), &QClipboard::dataChanged, this, &EditItems::refresh);
        m_textView->installEventFilter(this);
        refresh();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Edit mode begins and ends while the text view keeps the keyboard.
        if (watched == m_textView && event->type() == QEvent::ReadOnlyChange)
            refresh();
        return false;
    }

private:
    QWidget* m_window; // not the panel's own type: it may be half destroyed
    TextView* m_textView;
    QList<std::pair<QAction*, const EditItem*>> m_items;
};

// The click-through banner is centred in the same top strip and must stay
// readable. While it shows, the panel takes no clicks, so the menus could not
// be opened with the mouse anyway; their keys still work, as the panel holds
// them too, and a menu opened from the keyboard brings the strip back over
// the banner until the menus close.
class MenuStripYieldsToBanner : public QObject {
public:
    MenuStripYieldsToBanner(QWidget* label, QMenuBar* menuBar)
        : QObject(menuBar), m_banner(label), m_menuBar(menuBar)
    {
        label->installEventFilter(this);
        menuBar->setHidden(!label->isHidden());
        for (QAction* action : menuBar->actions()) {
            if (QMenu* menu = action->menu())
                connect(menu, &QMenu::aboutToHide, this, &MenuStripYieldsToBanner::menuClosing);
        }
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::ShowToParent)
            m_menuBar->hide();
        else if (event->type() == QEvent::HideToParent)
            m_menuBar->show();
        return false;
    }

private:
    void menuClosing()
    {
        // Moving to the next menu closes one and opens the other: only when
        // none is open any more does the banner have the strip again.
        QTimer::singleShot(0, this, [this] {
            if (!m_banner->isHidden() && !m_menuBar->activeAction())
                m_menuBar->hide();
        });
    }

    QWidget* m_banner;
    QMenuBar* m_menuBar;
};

} // namespace

Menus::Menus(PrompterWindow& window, TextView& text, Label& bannerLabel, const HotKeys& hotKeys,
             bool testRun, QObject* parent)
    : QObject(parent), m_window(window), m_textView(&text), m_banner(&bannerLabel),
      m_hotKeys(hotKeys), m_testRun(testRun)
{
}

void Menus::buildMenu()
{
    // A desktop with a global menu bar shows the menus there instead.
    auto* menuBar = new QMenuBar(&m_window);
    menuBar->setFont(platform::systemFont(12, QFont::Normal));
    // Light titles on the panel's own background.
    QPalette palette = menuBar->palette();
    palette.setColor(QPalette::Window, Qt::transparent);
    palette.setColor(QPalette::Button, Qt::transparent);
    palette.setColor(QPalette::WindowText, QColor(255, 255, 255, 220));
    palette.setColor(QPalette::ButtonText, QColor(255, 255, 255, 220));
    menuBar->setPalette(palette);

    auto* items = new EditItems(&m_window, m_textView, menuBar);
    const auto addItem = [&](QMenu* menu, const QString& title, const QKeySequence& key,
                             auto&& action) {
        QAction* item = menu->addAction(title);
        connect(item, &QAction::triggered, this, action);
        if (!key.isEmpty()) {
            item->setShortcut(key);
            // Its key works while the panel has the keyboard, whether the
            // menus show in the strip, in a global menu bar or not at all.
            m_window.addAction(item);
        }
        return item;
    };

    // The application menu: on this desktop it needs a title of its own.
    // Each title marks the letter that opens it with Alt.
    QMenu* appMenu = menuBar->addMenu(u'&' + QCoreApplication::applicationName());
    addItem(appMenu, QStringLiteral("Salir de Quillora"), QKeySequence(Qt::CTRL | Qt::Key_Q),
            [this] { emit quitChosen(); });

    QMenu* editMenu = menuBar->addMenu(QStringLiteral("&Edición"));
    // Each acts on the text view only when it can take the command now.
    for (const EditItem& entry : kEditItems) {
        QAction* action = addItem(editMenu, QString::fromUtf16(entry.title),
                                  QKeySequence(entry.key), [this, items, &entry] {
                                      if (items->editing())
                                          (m_textView->*entry.command)();
                                  });
        items->add(action, entry);
        if (entry.separatorAfter)
            editMenu->addSeparator();
    }

    QMenu* viewMenu = menuBar->addMenu(QStringLiteral("&Ver"));
    addItem(viewMenu, QStringLiteral("Mostrar/ocultar controles"),
            QKeySequence(Qt::CTRL | Qt::Key_K), &Menus::toggleBarChosen);

    QMenu* helpMenu = menuBar->addMenu(QStringLiteral("&Ayuda"));
    addItem(helpMenu, QStringLiteral("Atajos de teclado\u2026"), QKeySequence(),
            &Menus::showShortcuts);

    // The hot keys are named in the titles (showHotKeysInTexts); they are
    // not the items' keys.
    m_windowItem =
        addItem(viewMenu, help_text::kViewItemWindow, QKeySequence(), &Menus::toggleVisibleChosen);
    m_clickThroughItem = addItem(viewMenu, help_text::kViewItemClickThrough, QKeySequence(),
                                 &Menus::clickThroughChosen);

    items->watch(editMenu);

    const int left = m_window.windowButtons()
                         ? m_window.windowButtons()->geometry().right() + 1 + kGapAfterButtons
                         : kGapAfterButtons;
    menuBar->setGeometry(left, 0, menuBar->sizeHint().width(), kStripHeight);
    menuBar->raise();
    m_menuBar = menuBar;
    new MenuStripYieldsToBanner(m_banner, menuBar);
    showHotKeysInTexts(false);
}

void Menus::showHotKeysInTexts(bool trayShown)
{
    const QString visibleKey =
        help_text::boundKeyText(hot_keys::Id::ToggleVisible, m_hotKeys.bindings());
    const QString clickKey =
        help_text::boundKeyText(hot_keys::Id::ToggleClickThrough, m_hotKeys.bindings());
    const QString text = help_text::clickThroughBanner(clickKey, trayShown);
    if (m_banner->text() != text) {
        m_banner->setText(text);
        emit bannerChanged();
    }
    if (m_windowItem)
        m_windowItem->setText(help_text::windowItemTitle(help_text::kViewItemWindow, visibleKey));
    if (m_clickThroughItem)
        m_clickThroughItem->setText(
            help_text::windowItemTitle(help_text::kViewItemClickThrough, clickKey));
}

bool Menus::openMenuFromKey(QKeyEvent* event)
{
    if (!m_menuBar)
        return false;
    const QList<QAction*> menus = m_menuBar->actions();
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    QAction* chosen = nullptr;
    if (event->key() == Qt::Key_F10 && modifiers == Qt::NoModifier && !menus.isEmpty())
        chosen = menus.first();
    for (QAction* menu : menus) {
        const QKeySequence mnemonic = QKeySequence::mnemonic(menu->text());
        if (modifiers == Qt::AltModifier && !mnemonic.isEmpty() &&
            mnemonic[0].key() == Qt::Key(event->key()))
            chosen = menu;
    }
    if (!chosen)
        return false;
    // Over the banner, if it shows, until the menus close.
    m_menuBar->show();
    m_menuBar->raise();
    m_menuBar->setActiveAction(chosen);
    // As a menu opened from the keyboard does, with its first item chosen,
    // so that Return takes it.
    if (QMenu* menu = chosen->menu()) {
        for (QAction* item : menu->actions()) {
            if (!item->isSeparator() && item->isEnabled()) {
                menu->setActiveAction(item);
                break;
            }
        }
    }
    return true;
}

void Menus::showShortcuts()
{
    // A dialog of the panel's own, kept above it as the panel is above
    // every other window.
    QMessageBox alert(&m_window);
    alert.setWindowFlag(Qt::WindowStaysOnTopHint);
    alert.setText(help_text::kMessage);
    const QString informative = help_text::informativeText(m_hotKeys.bindings());
    alert.setInformativeText(informative);
    // Test runs also write what the help says, a line each, for checks
    // that cannot read the dialog.
    if (m_testRun) {
        for (const QString& line : informative.split(u'\n', Qt::SkipEmptyParts))
            platform::writeErrorLine(QStringLiteral("ayuda: ") + line);
    }
    alert.exec();
}
