// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/App.h"
#include "input/HotKeys.h"
#include "platform/widgets/Controls.h"
#include "platform/widgets/ScrollView.h"
#include "platform/widgets/Views.h"
#include "platform/widgets/WindowButtons.h"
#include "support/FakeClock.h"
#include "support/FakeHotKeyService.h"
#include "support/HelpText.h"
#include "support/Sandbox.h"
#include "ui/PrompterWindow.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QWindow>

namespace {

// A menu entry cut down to what the tests compare. A separator has neither title nor key, so the
// expected table writes it as {"", {}}.
struct Item {
    QString title; // empty for a separator
    QKeySequence key;
};

// Lists a menu in display order. The null QString given for a separator equals the "" in the
// expected table, since QString comparison makes no difference between null and empty.
QList<Item> itemsOf(const QMenu* menu)
{
    QList<Item> items;
    for (const QAction* action : menu->actions())
        items.append({action->isSeparator() ? QString() : action->text(), action->shortcut()});
    return items;
}

// Comparing two QList<Item> in EXPECT_EQ compares their elements with this operator, which is
// found through the namespace of Item.
bool operator==(const Item& a, const Item& b)
{
    return a.title == b.title && a.key == b.key;
}

// GoogleTest finds this function by its name and signature and uses it to print a mismatch, such
// as "Copiar [Ctrl+C]", instead of raw bytes.
void PrintTo(const Item& item, std::ostream* os)
{
    *os << item.title.toStdString() << " [" << item.key.toString().toStdString() << "]";
}

} // namespace

// Drives the app through its real menu bar. launchActive() gives a window that takes shortcuts,
// item() finds an action by its visible title, press() sends a key and showHelp() reads the modal
// help from within. Results are then read from the window, the control bar, playback, the
// clipboard and the script file. Where a test uses FakeHotKeys, it is built before the launch,
// because the item titles depend on which combinations were bound.
class MenusTest : public Sandbox {
protected:
    // The script is written before the launch so that the app finds it. Tests that compare the
    // whole text rely on the default, for example when a typed "s" has to give "Hola mundos".
    // Activation is checked with EXPECT because the ASSERT macros need a function that returns
    // void.
    std::unique_ptr<App> launchActive(const QString& script = QStringLiteral("Hola mundo"))
    {
        writeFile(scriptPath(), script.toUtf8());
        auto app = launch();
        // Key equivalents belong to the active window.
        EXPECT_TRUE(QTest::qWaitForWindowActive(app->window()));
        return app;
    }
    static QMenuBar* menuBar(const App& app) { return app.window()->findChild<QMenuBar*>(); }
    // Searches below the menu bar at any depth, so one call covers all menus. The title has to
    // match exactly: the window item is found with its "  Ctrl+Alt+T" ending while that hot key is
    // bound and without it when it was refused. A miss puts the title in the failure log and
    // returns null.
    static QAction* item(const App& app, const QString& title)
    {
        for (QAction* action : menuBar(app)->findChildren<QAction*>()) {
            if (action->text() == title)
                return action;
        }
        ADD_FAILURE() << "no item " << title.toStdString();
        return nullptr;
    }
    // The key enters at the window handle, so shortcuts and focus decide who gets it. Leaving out
    // the modifiers sends Ctrl; a bare key such as Escape needs Qt::NoModifier.
    static void press(const App& app, int key,
                      Qt::KeyboardModifiers modifiers = Qt::ControlModifier)
    {
        QTest::keyClick(app.window()->windowHandle(), Qt::Key(key), modifiers);
    }
    // What the shortcuts help shows, read from inside its modal loop.
    struct Shown {
        QString text, informative;
        // Starts at a value other than the NoIcon the tests expect, so a box that was never read
        // fails the icon check.
        QMessageBox::Icon icon = QMessageBox::Warning;
        qsizetype buttons = 0;
        bool playingMeanwhile = false;
    };
    // Triggering the item blocks until the box is closed, so the reading is queued beforehand and
    // runs inside the box's own loop. It copies the box, lets meanwhile run with the box still
    // open, and then accepts it, which lets trigger() return. The queued lambda refers to locals
    // of this function and therefore depends on trigger() blocking.
    static Shown showHelp(App& app, const std::function<void()>& meanwhile = {})
    {
        Shown shown;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) {
                ADD_FAILURE() << "no modal alert";
                return;
            }
            shown = {box->text(), box->informativeText(), box->icon(), box->buttons().size()};
            if (meanwhile)
                meanwhile();
            shown.playingMeanwhile = app.playback().isPlaying();
            box->accept();
        });
        item(app, QStringLiteral("Atajos de teclado…"))->trigger();
        return shown;
    }
};

TEST_F(MenusTest, TheMenusHoldTheirItemsInOrderWithTheirKeys)
{
    FakeHotKeys hotKeys;
    const auto app = launchActive();
    QStringList titles;
    for (const QAction* action : menuBar(*app)->actions())
        titles << action->text();
    EXPECT_EQ(titles, (QStringList{"&Quillora", "&Edición", "&Ver", "&Ayuda"}));

    const auto ctrl = [](Qt::Key key) { return QKeySequence(Qt::CTRL | key); };
    // The two hot keys show up as plain text in the title, after two spaces, and the shortcut of
    // those items stays empty. A global combination is registered with the hot key service and not
    // with the action.
    const QList<QList<Item>> expected{
        {{"Salir de Quillora", ctrl(Qt::Key_Q)}},
        {{"Deshacer", ctrl(Qt::Key_Z)},
         {"", {}},
         {"Cortar", ctrl(Qt::Key_X)},
         {"Copiar", ctrl(Qt::Key_C)},
         {"Pegar", ctrl(Qt::Key_V)},
         {"Seleccionar todo", ctrl(Qt::Key_A)}},
        {{"Mostrar/ocultar controles", ctrl(Qt::Key_K)},
         {"Mostrar/ocultar ventana  Ctrl+Alt+T", {}},
         {"Clics a través  Ctrl+Alt+C", {}}},
        {{"Atajos de teclado…", {}}},
    };
    const QList<QAction*> menus = menuBar(*app)->actions();
    // This has to stop the test, since the loop below uses the number of menus to index expected
    // and titles.
    ASSERT_EQ(menus.size(), expected.size());
    for (qsizetype i = 0; i < menus.size(); ++i)
        EXPECT_EQ(itemsOf(menus[i]->menu()), expected[i]) << titles[i].toStdString();
}

TEST_F(MenusTest, TheMenuBarSitsInTheTopStripBesideTheWindowButtons)
{
    const auto app = launchActive();
    const QRect bar = menuBar(*app)->geometry();
    EXPECT_TRUE(menuBar(*app)->isVisible());
    EXPECT_EQ(bar.top(), 0);
    EXPECT_EQ(bar.height(), 22);
    EXPECT_GT(bar.left(), app->window()->windowButtons()->geometry().right());
    // The scroll view's own geometry is relative to its parent, so its origin is mapped to the
    // window before it is compared with the bar.
    const QRect text(app->playback().scrollView()->mapTo(app->window(), QPoint(0, 0)),
                     app->playback().scrollView()->size());
    EXPECT_FALSE(bar.intersects(text)) << "the text area stays uncovered";
    EXPECT_LT(bar.right(), app->window()->width() / 2);
}

TEST_F(MenusTest, TheMenuStripGivesWayToTheClickThroughBannerButItsKeysStay)
{
    const auto app = launchActive();
    app->toggleClickThroughMode();
    EXPECT_FALSE(app->clickThroughBanner()->isHidden());
    EXPECT_TRUE(menuBar(*app)->isHidden());
    // The control bar is shown after launch, so finding it gone proves that Ctrl+K arrived while
    // the menu bar was hidden.
    press(*app, Qt::Key_K);
    EXPECT_FALSE(app->controlBar().isShown());
    app->toggleClickThroughMode();
    EXPECT_TRUE(menuBar(*app)->isVisible());
}

TEST_F(MenusTest, TheBannerAndTheWindowItemsNameOnlyHotKeysThatAreBound)
{
    struct Case {
        const char* name;
        QSet<quint32> refused;
        QString window, clicks, wayOut;
    };
    // Refusing C strips the combination from the click-through item and changes the way out named
    // in the banner. Refusing T as well changes nothing but the window item, so the banner wording
    // hangs on C alone.
    const Case cases[] = {
        {"all bound",
         {},
         "Mostrar/ocultar ventana  Ctrl+Alt+T",
         "Clics a través  Ctrl+Alt+C",
         "pulsa Ctrl+Alt+C para desactivarlo"},
        {"click-through taken",
         {kKeysymC},
         "Mostrar/ocultar ventana  Ctrl+Alt+T",
         "Clics a través",
         "abre Quillora otra vez para desactivarlo"},
        {"both taken",
         {kKeysymT, kKeysymC},
         "Mostrar/ocultar ventana",
         "Clics a través",
         "abre Quillora otra vez para desactivarlo"},
    };
    for (const Case& c : cases) {
        FakeHotKeys hotKeys(c.refused);
        const auto app = launchActive();
        const QAction* window = app->menus().windowItem();
        const QAction* clicks = app->menus().clickThroughItem();
        EXPECT_EQ(window->text(), c.window) << c.name;
        EXPECT_EQ(clicks->text(), c.clicks) << c.name;
        EXPECT_EQ(app->clickThroughBanner()->text(),
                  QStringLiteral("  \u26A0\uFE0E CLICS A TRAVÉS ACTIVO "
                                 "\u00B7 ") +
                      c.wayOut + QStringLiteral("  "))
            << c.name;
    }
}

TEST_F(MenusTest, TheBannerFollowsBindingsThatChangeLater)
{
    FakeHotKeys hotKeys({kKeysymC});
    const auto app = launchActive();
    EXPECT_TRUE(
        app->clickThroughBanner()->text().contains(QStringLiteral("abre Quillora otra vez")));
    // A desktop that binds the combination later, to keys of its choosing.
    std::vector<platform::HotKeyBinding> bindings = app->hotKeys().bindings();
    // This is a copy of the bindings. One entry is replaced and the whole list goes back, so the
    // other two combinations stay as they were at launch.
    for (platform::HotKeyBinding& binding : bindings) {
        if (binding.id == quint32(hot_keys::Id::ToggleClickThrough))
            binding = {binding.id, 7, platform::HotKeyRefusal::NoAnswer, "Ctrl+Mayús+C"};
    }
    // No event is processed between this call and the checks, so the banner text and the item
    // title have to be updated by the time it returns. Both show the text of the new binding,
    // Ctrl+Mayús+C, and not the default combination.
    app->hotKeys().takeHotKeyBindings(bindings);
    EXPECT_TRUE(app->clickThroughBanner()->text().contains(QStringLiteral("pulsa Ctrl+Mayús+C")));
    EXPECT_EQ(app->menus().clickThroughItem()->text(),
              QStringLiteral("Clics a través  Ctrl+Mayús+C"));
    app->toggleClickThroughMode();
    // Whole pixels cannot always centre exactly: a banner 101 wide in a window 400 wide starts at
    // 149 and has its middle at 199.5, half a pixel from 200. The tolerance allows just that.
    EXPECT_NEAR(QRectF(app->clickThroughBanner()->geometry()).center().x(),
                app->window()->width() / 2.0, 0.5)
        << "laid out again for its new width";
}

TEST_F(MenusTest, EscapeEndsClickThroughAndTheMenusOpenFromTheKeyboard)
{
    const auto app = launchActive();
    app->toggleClickThroughMode();
    ASSERT_TRUE(menuBar(*app)->isHidden());
    struct Case {
        int key;
        Qt::KeyboardModifiers modifiers;
        int menu;
    };
    // F10 opens the first menu. Alt with a letter opens the menu whose title marks that letter
    // with an ampersand, so Alt+E belongs to "&Edición" at index 1. Renaming or moving a menu
    // changes this table.
    const Case cases[] = {
        {Qt::Key_F10, Qt::NoModifier, 0}, {Qt::Key_Q, Qt::AltModifier, 0},
        {Qt::Key_E, Qt::AltModifier, 1},  {Qt::Key_V, Qt::AltModifier, 2},
        {Qt::Key_A, Qt::AltModifier, 3},
    };
    for (const Case& c : cases) {
        press(*app, c.key, c.modifiers);
        QMenu* menu = menuBar(*app)->actions()[c.menu]->menu();
        EXPECT_TRUE(QTest::qWaitFor([&] { return menu->isVisible(); })) << c.key;
        EXPECT_TRUE(menuBar(*app)->isVisible()) << "over the banner while a menu is open";
        menu->close();
        // Polled, so that the bar may hide on a later turn of the event loop than the one that
        // closed the menu.
        EXPECT_TRUE(QTest::qWaitFor([&] { return menuBar(*app)->isHidden(); }))
            << "the banner has the strip again";
        // Using a menu must leave click-through on. Otherwise the next case would start without
        // the banner and show nothing about the bar coming out over it.
        EXPECT_TRUE(app->isClickThrough());
    }
    // Sent after the last menu has closed, because an open popup would take Escape to close
    // itself.
    press(*app, Qt::Key_Escape, Qt::NoModifier);
    EXPECT_FALSE(app->isClickThrough());
    EXPECT_TRUE(app->clickThroughBanner()->isHidden());
    EXPECT_TRUE(menuBar(*app)->isVisible());
    // Without click-through Escape is no command.
    press(*app, Qt::Key_Escape, Qt::NoModifier);
    EXPECT_FALSE(app->isClickThrough());
    // The strip's menus open from the keyboard without the banner too.
    press(*app, Qt::Key_F10, Qt::NoModifier);
    QMenu* first = menuBar(*app)->actions()[0]->menu();
    EXPECT_TRUE(QTest::qWaitFor([&] { return first->isVisible(); }));
    first->close();
}

TEST_F(MenusTest, CtrlKShowsAndHidesTheBarAlsoWhileEditing)
{
    const auto app = launchActive();
    press(*app, Qt::Key_K);
    EXPECT_FALSE(app->controlBar().isShown());
    EXPECT_TRUE(app->controlBar().view()->isHidden());
    press(*app, Qt::Key_K);
    EXPECT_TRUE(app->controlBar().isShown());

    app->controlBar().editButton()->click();
    ASSERT_EQ(QApplication::focusWidget(), app->playback().scrollView()->textView());
    // In a QTextEdit, Ctrl+K deletes from the cursor to the end of the line. With the cursor at
    // the start that would empty this one-line script, so the text comparison below notices if the
    // editor got the key. At the end of the text there would be nothing to delete and nothing to
    // notice.
    app->playback().scrollView()->textView()->moveCursor(QTextCursor::Start);
    press(*app, Qt::Key_K);
    EXPECT_FALSE(app->controlBar().isShown());
    press(*app, Qt::Key_K);
    EXPECT_TRUE(app->controlBar().isShown());
    EXPECT_EQ(app->playback().scrollView()->textView()->toPlainText(), QStringLiteral("Hola mundo"))
        << "not the text view's Ctrl+K";
}

TEST_F(MenusTest, CtrlQQuits)
{
    const auto app = launchActive();
    // exec() blocks, so the key press is queued first and delivered by the very loop it has to
    // end. If it does not, the second timer ends the loop with 99, and the test fails on the exit
    // code instead of hanging.
    QTimer::singleShot(0, app->window(), [&] { press(*app, Qt::Key_Q); });
    QTimer::singleShot(5000, [] { QCoreApplication::exit(99); }); // Ctrl+Q did not quit
    EXPECT_EQ(QApplication::exec(), 0);
}

TEST_F(MenusTest, EditItemsActOnTheScriptOnlyWhileItIsEdited)
{
    const auto app = launchActive();
    QAction* undo = item(*app, "Deshacer");
    QAction* cut = item(*app, "Cortar");
    QAction* copy = item(*app, "Copiar");
    QAction* paste = item(*app, "Pegar");
    QAction* selectAll = item(*app, "Seleccionar todo");
    // Gives the flags in the order undo, cut, copy, paste, select all; the lists of booleans below
    // follow it.
    const auto enabled = [&] {
        return QList<bool>{undo->isEnabled(), cut->isEnabled(), copy->isEnabled(),
                           paste->isEnabled(), selectAll->isEnabled()};
    };
    // With text on the clipboard, paste has something to offer before anything was copied here.
    // The later check for "Hola mundos" shows that Ctrl+C replaced this "!".
    QApplication::clipboard()->setText(QStringLiteral("!"));

    // The text view gets the focus without edit mode, so the disabled items are down to reading
    // and not to the focus being elsewhere.
    app->playback().scrollView()->textView()->setFocus();
    EXPECT_EQ(enabled(), (QList<bool>{false, false, false, false, false})) << "reading";
    // Triggering a disabled QAction does nothing, so no selection may appear.
    selectAll->trigger();
    EXPECT_FALSE(app->playback().scrollView()->textView()->textCursor().hasSelection());

    app->controlBar().editButton()->click();
    app->playback().scrollView()->textView()->moveCursor(QTextCursor::End);
    // Nothing was typed and nothing is selected yet, so undo, cut and copy have nothing to work
    // on, while paste and select all do.
    EXPECT_EQ(enabled(), (QList<bool>{false, false, false, true, true})) << "editing";
    // The typed letter gives undo a step to take back, and Ctrl+A then gives cut and copy a
    // selection, so all five items turn on.
    QTest::keyClicks(app->playback().scrollView()->textView(), QStringLiteral("s"));
    press(*app, Qt::Key_A);
    EXPECT_EQ(enabled(), (QList<bool>{true, true, true, true, true})) << "with a selection";
    press(*app, Qt::Key_C);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("Hola mundos"));
    press(*app, Qt::Key_X);
    EXPECT_EQ(app->playback().scrollView()->textView()->toPlainText(), QString());
    EXPECT_EQ(readFile(scriptPath()), QByteArray()) << "the cut went through the change hooks";
    press(*app, Qt::Key_Z);
    EXPECT_EQ(app->playback().scrollView()->textView()->toPlainText(),
              QStringLiteral("Hola mundos"));
    // Moving the cursor drops whatever selection the undo may have left, so the paste appends to
    // the text instead of replacing it.
    app->playback().scrollView()->textView()->moveCursor(QTextCursor::End);
    press(*app, Qt::Key_V);
    EXPECT_EQ(app->playback().scrollView()->textView()->toPlainText(),
              QStringLiteral("Hola mundosHola mundos"));
    EXPECT_EQ(readFile(scriptPath()), QByteArray("Hola mundosHola mundos"));

    // Edit mode still on, but the keyboard is elsewhere: nothing to act on.
    app->window()->setFocus();
    EXPECT_EQ(enabled(), (QList<bool>{false, false, false, false, false}));
}

TEST_F(MenusTest, TheWindowItemsWorkWhenTheirHotKeysFailed)
{
    FakeHotKeys hotKeys({kKeysymT, kKeysymC});
    const auto app = launchActive();
    ASSERT_EQ(app->hotKeys().failed().size(), 2);
    // Playback is started so that hiding the window has something to pause.
    app->playback().toggle();
    // Titled without the keys that do nothing.
    item(*app, "Mostrar/ocultar ventana")->trigger();
    EXPECT_FALSE(app->window()->isVisible());
    EXPECT_FALSE(app->playback().isPlaying());
    // The window is hidden at this point. Turning click-through on brings it back, as the second
    // check after this one requires.
    item(*app, "Clics a través")->trigger();
    EXPECT_TRUE(app->isClickThrough());
    EXPECT_TRUE(app->window()->isVisible());
    item(*app, "Mostrar/ocultar controles")->trigger();
    EXPECT_FALSE(app->controlBar().isShown());
}

TEST_F(MenusTest, TheHelpNamesTheHotKeysThatFailed)
{
    struct Case {
        QSet<quint32> refused;
        QStringList missingKeys;
        QString failureLine;
    };
    const Case cases[] = {
        {{}, {}, QString()},
        {{kKeysymT},
         {QStringLiteral("Ctrl+Alt+T")},
         QStringLiteral("\n\nNo disponibles (ya los usa otra app): Ctrl+Alt+T")},
        {{kKeysymT, kKeysymC},
         {QStringLiteral("Ctrl+Alt+T"), QStringLiteral("Ctrl+Alt+C")},
         QStringLiteral("\n\nNo disponibles (ya los usa otra app): Ctrl+Alt+T, Ctrl+Alt+C")},
    };
    for (const Case& c : cases) {
        FakeHotKeys hotKeys(c.refused);
        const auto app = launchActive();
        // The second opening must show the same text as the first, so a failure line or note added
        // again on reopening would be caught.
        for (int opening = 0; opening < 2; ++opening) {
            const Shown shown = showHelp(*app);
            EXPECT_EQ(shown.text, QStringLiteral("Atajos de teclado"));
            // The expected text has three parts: the fixed help without the lines of the refused
            // keys, the failure line, which is empty when nothing was refused, and the capture
            // note. The note depends on T alone, so a refused C leaves it unchanged.
            EXPECT_EQ(
                shown.informative,
                fixedHelpWithout(c.missingKeys) + c.failureLine +
                    (c.refused.contains(kKeysymT) ? kCaptureNoteWithoutHideKey : kCaptureNote));
            EXPECT_EQ(shown.icon, QMessageBox::NoIcon);
            EXPECT_EQ(shown.buttons, 1);
        }
    }
}

TEST_F(MenusTest, PlaybackGoesOnWhileTheHelpIsOpen)
{
    FakeClock clock;
    QStringList paragraphs;
    // Sixty paragraphs give the text view something to scroll; the one-line default script would
    // leave it no room to move.
    for (int i = 0; i < 60; ++i)
        paragraphs << QStringLiteral("Párrafo %1.").arg(i);
    const auto app = launchActive(paragraphs.join(QStringLiteral("\n\n")));
    app->playback().toggle();
    double moved = 0;
    showHelp(*app, [&] {
        // The elapsed time comes from the fake clock and the tick from the real timer. Half a
        // second at the launch speed of 40 a second is 20. The fake clock then stands still, so
        // further ticks while waiting add nothing and the result stays at 20.
        clock.advance(0.5);
        // The real timer, firing inside the alert's own loop.
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return app->playback().scrollView()->visibleRect().y() > 0; }));
        moved = app->playback().scrollView()->visibleRect().y();
    });
    EXPECT_NEAR(moved, 20, 1e-9);
    EXPECT_TRUE(app->playback().isPlaying());
}
