// SPDX-License-Identifier: GPL-3.0-or-later

#include "input/Menus.h"

#include "support/HelpText.h"

#include <gtest/gtest.h>

// Checks that the help, the capture note, the click-through banner and the menu titles name a hot
// key only when it works. The first test turns failed labels into bindings with heldByAnother and
// compares the whole help text. The last one gets a key's text from boundKeyText and hands it to
// the other functions, where an empty text stands for a key that is not bound.
TEST(HelpText, TheFailureLineAppearsOnlyWhenAHotKeyFailed)
{
    // A key another program holds is not listed among those that work.
    const std::pair<QStringList, QString> cases[] = {
        {{}, kFixedHelp + kCaptureNote},
        {{QStringLiteral("⌃⌥P")},
         fixedHelpWithout({QStringLiteral("Ctrl+Alt+P")}) +
             QStringLiteral("\n\nNo disponibles (ya los usa otra app): Ctrl+Alt+P") + kCaptureNote},
        {{QStringLiteral("⌃⌥T"), QStringLiteral("⌃⌥C")},
         QStringLiteral("Funcionan aunque estés en otra app:\n\n"
                        "Ctrl+Alt+P  Pausar o seguir el texto\n\n"
                        "Con la ventana delante:\n") +
             kFixedHelp.section(QStringLiteral("Con la ventana delante:\n"), 1) +
             QStringLiteral("\n\nNo disponibles (ya los usa otra app): Ctrl+Alt+T, Ctrl+Alt+C") +
             kCaptureNoteWithoutHideKey},
        {{QStringLiteral("⌃⌥T"), QStringLiteral("⌃⌥P"), QStringLiteral("⌃⌥C")},
         QStringLiteral("Con la ventana delante:\n") +
             kFixedHelp.section(QStringLiteral("Con la ventana delante:\n"), 1) +
             QStringLiteral("\n\nNo disponibles (ya los usa otra app): Ctrl+Alt+T, Ctrl+Alt+P, "
                            "Ctrl+Alt+C") +
             kCaptureNoteWithoutHideKey},
    };
    // Labels go in with the Mac signs and come out as Ctrl+Alt names. With only P failed, its line
    // leaves the list and the note still names its key; once T is among the failed, the note loses
    // it too. With all three gone, the heading about other apps disappears as well.
    for (const auto& [failed, text] : cases)
        EXPECT_EQ(help_text::informativeText(heldByAnother(failed)), text)
            << failed.join(u' ').toStdString();
}

TEST(HelpText, TheCaptureNoteNeverPromisesWhatNoBackendHereDoes)
{
    const QString key = QStringLiteral("Ctrl+Alt+T");
    // Looks for two phrases rather than the whole note, so the wording may change as long as
    // neither of them appears.
    EXPECT_FALSE(help_text::captureNote(key).contains(QStringLiteral("OBS no la graba")));
    EXPECT_FALSE(help_text::captureNote(key).contains(QStringLiteral("macOS")));
}

TEST(HelpText, TextsOutsideTheHelpNameAHotKeyOnlyWhileItIsBound)
{
    using platform::HotKeyBinding;
    using platform::HotKeyRefusal;
    const auto id = quint32(hot_keys::Id::ToggleClickThrough);
    struct Case {
        const char* name;
        std::vector<HotKeyBinding> bindings;
        // Matters to the banner only when there is no key: the second case has a tray and still
        // names the key.
        bool tray;
        QString key, banner;
    };
    const QString prefix = QStringLiteral("  \u26A0\uFE0E CLICS A TRAVÉS ACTIVO \u00B7 ");
    // A bound key with an empty trigger is shown as the one asked for, Ctrl+Alt+C, while a trigger
    // such as Ctrl+Mayús+C takes its place. Without a registration the key is empty, whether the
    // refusal is Taken or NoAnswer.
    const Case cases[] = {
        {"bound as asked",
         {{id, 1, HotKeyRefusal::NoAnswer, {}}},
         false,
         "Ctrl+Alt+C",
         prefix + "pulsa Ctrl+Alt+C para desactivarlo  "},
        {"bound to the desktop's keys",
         {{id, 1, HotKeyRefusal::NoAnswer, "Ctrl+Mayús+C"}},
         true,
         "Ctrl+Mayús+C",
         prefix + "pulsa Ctrl+Mayús+C para desactivarlo  "},
        {"taken, no tray",
         {{id, std::nullopt, HotKeyRefusal::Taken, {}}},
         false,
         "",
         prefix + "abre Quillora otra vez para desactivarlo  "},
        {"taken, a tray",
         {{id, std::nullopt, HotKeyRefusal::Taken, {}}},
         true,
         "",
         prefix + "desactívalo en la bandeja o abre Quillora otra vez  "},
        {"not answered yet",
         {{id, std::nullopt, HotKeyRefusal::NoAnswer, {}}},
         false,
         "",
         prefix + "abre Quillora otra vez para desactivarlo  "},
        {"no binding at all", {}, false, "", prefix + "abre Quillora otra vez para desactivarlo  "},
    };
    for (const Case& c : cases) {
        // The expected title and note below are built from c.key, so a wrong key text here may
        // show up as several failures for one case.
        const QString key = help_text::boundKeyText(hot_keys::Id::ToggleClickThrough, c.bindings);
        EXPECT_EQ(key, c.key) << c.name;
        EXPECT_EQ(help_text::clickThroughBanner(key, c.tray), c.banner) << c.name;
        EXPECT_EQ(help_text::windowItemTitle(QStringLiteral("Clics a través"), key),
                  c.key.isEmpty() ? QStringLiteral("Clics a través")
                                  : QStringLiteral("Clics a través  ") + c.key)
            << c.name;
        // The standard note names Ctrl+Alt+T; swapping in the case's key shows that captureNote
        // writes whichever key it is given. The copy is needed because replace changes the string
        // in place.
        EXPECT_EQ(help_text::captureNote(key),
                  c.key.isEmpty() ? kCaptureNoteWithoutHideKey
                                  : QString(kCaptureNote).replace("Ctrl+Alt+T", c.key))
            << c.name;
    }
}
