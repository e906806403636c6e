// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/dbus/PortalRequests.h"

#include "platform/HotKeyService.h"

#include <gtest/gtest.h>

using namespace platform;
using namespace platform::portal;

namespace {

// Tests the logic behind the desktop portal's global shortcuts without a bus: object paths,
// triggers, requests waiting for an answer, repeats of a held key, and the bindings read from a
// reply. RequestBook is fed paths and answers by hand, in the different orders a bus may deliver
// them, and Presses takes the time as an argument, so no test has to wait. The binding tests share
// these requests and compare results through outline. The last two tests cover the choice between
// portal, X11 and none, and how a Wayland session is recognised.
const std::vector<HotKeyRequest> kRequests{
    {0x74, 1, QStringLiteral("mostrar"), QStringLiteral("Mostrar u ocultar la ventana")},
    {0x70, 2, QStringLiteral("pausar"), QStringLiteral("Pausar o seguir el texto")},
    {0x63, 3, QStringLiteral("clics"), QStringLiteral("Clics a través de la ventana")},
};

// Builds a shortcut the way the portal describes one: its id and a map of properties, of which
// only the trigger's description is filled in.
Shortcut bound(const char* id, const QString& trigger)
{
    return {QString::fromLatin1(id), {{QStringLiteral("trigger_description"), trigger}}};
}

// Each binding as "id:trigger" when registered, "id:-reason" when not.
QStringList outline(const std::vector<HotKeyBinding>& bindings)
{
    QStringList out;
    for (const HotKeyBinding& b : bindings) {
        if (b.registered())
            out << QStringLiteral("%1:%2").arg(b.id).arg(b.trigger);
        else
            out << QStringLiteral("%1:-%2").arg(b.id).arg(int(b.refusal));
    }
    return out;
}

// Taken from the enum, so the expected strings below stay right if its values are renumbered.
const QString kNotAllowed = QString::number(int(HotKeyRefusal::NotAllowed));
const QString kNotAssigned = QString::number(int(HotKeyRefusal::NotAssigned));

} // namespace

TEST(PortalPaths, AreNamedAfterTheSenderAndTheToken)
{
    // The sender loses its colon and its dots become underscores, as the portal builds these
    // paths: ":1.42" turns into "1_42".
    EXPECT_EQ(requestPath(QStringLiteral(":1.42"), QStringLiteral("quillora1")),
              QStringLiteral("/org/freedesktop/portal/desktop/request/1_42/quillora1"));
    EXPECT_EQ(sessionPath(QStringLiteral(":1.7"), QStringLiteral("quillora")),
              QStringLiteral("/org/freedesktop/portal/desktop/session/1_7/quillora"));
}

TEST(PortalTriggers, AreControlAltAndTheCapitalLetter)
{
    // A Latin letter's keysym equals its character code, so 0x74 is a small t; the trigger carries
    // the capital.
    EXPECT_EQ(preferredTrigger(0x74), QStringLiteral("CTRL+ALT+T"));
    EXPECT_EQ(preferredTrigger(0x63), QStringLiteral("CTRL+ALT+C"));
    EXPECT_EQ(preferredTrigger(0xFF7F), QString()) << "no letter";
    EXPECT_EQ(preferredTrigger(0x31), QString()) << "a digit is no letter";
}

TEST(RequestBook, AnswersEachRequestOnceAtItsPath)
{
    RequestBook book;
    const QString first = book.nextToken();
    const QString second = book.nextToken();
    EXPECT_NE(first, second);
    // Tokens are numbered from 1 within a book, which gives requests of one sender different
    // paths.
    EXPECT_EQ(first, QStringLiteral("quillora1"));

    QStringList answered;
    book.expect(QStringLiteral("/r/a"), [&](uint response, const QVariantMap& results) {
        answered << QStringLiteral("a %1 %2").arg(response).arg(results.value("x").toString());
    });
    book.expect(QStringLiteral("/r/b"), [&](uint response, const QVariantMap&) {
        answered << QStringLiteral("b %1").arg(response);
    });
    EXPECT_EQ(book.size(), 2);

    EXPECT_FALSE(book.answer(QStringLiteral("/r/other"), Success, {})) << "a stray answer";
    // The second request is answered first: a handler is found by its path, not by its turn.
    EXPECT_TRUE(book.answer(QStringLiteral("/r/b"), Cancelled, {}));
    EXPECT_FALSE(book.answer(QStringLiteral("/r/b"), Success, {})) << "a second answer";
    EXPECT_TRUE(book.answer(QStringLiteral("/r/a"), Success, {{"x", "y"}}));
    // Success prints as 0 and Cancelled as 1. The refused answers left no entry, so no handler ran
    // twice.
    EXPECT_EQ(answered, (QStringList{QStringLiteral("b 1"), QStringLiteral("a 0 y")}));
    EXPECT_EQ(book.size(), 0);
}

TEST(RequestBook, FollowsARequestThePortalPutElsewhere)
{
    RequestBook book;
    int answers = 0;
    book.expect(QStringLiteral("/predicted"), [&](uint, const QVariantMap&) { ++answers; });
    // The handler moves to the new path and the old one stops waiting, so the answer that follows
    // at "/predicted" is refused.
    book.moved(QStringLiteral("/predicted"), QStringLiteral("/actual"));
    EXPECT_FALSE(book.waiting(QStringLiteral("/predicted")));
    EXPECT_FALSE(book.answer(QStringLiteral("/predicted"), Success, {}));
    EXPECT_TRUE(book.answer(QStringLiteral("/actual"), Success, {}));
    EXPECT_EQ(answers, 1);

    // Already answered at the predicted path before the reply came: the
    // reply's path changes nothing.
    book.expect(QStringLiteral("/p2"), [&](uint, const QVariantMap&) { ++answers; });
    EXPECT_TRUE(book.answer(QStringLiteral("/p2"), Success, {}));
    book.moved(QStringLiteral("/p2"), QStringLiteral("/a2"));
    EXPECT_FALSE(book.waiting(QStringLiteral("/a2")));
    EXPECT_EQ(answers, 2);
}

TEST(RequestBook, AnAnswerReadBeforeItsReplyWaitsForThePathTheReplyNames)
{
    RequestBook book;
    QStringList answered;
    book.expect(QStringLiteral("/predicted"), [&](uint response, const QVariantMap& results) {
        answered << QStringLiteral("%1 %2").arg(response).arg(results.value("x").toString());
    });
    // The answer at the portal's own path comes first, then the reply.
    EXPECT_FALSE(book.answer(QStringLiteral("/actual"), Cancelled, {{"x", "y"}}));
    EXPECT_TRUE(answered.isEmpty());
    // The kept answer is matched inside this call, so the handler has already run when moved
    // returns.
    book.moved(QStringLiteral("/predicted"), QStringLiteral("/actual"));
    EXPECT_EQ(answered, QStringList{QStringLiteral("1 y")});
    EXPECT_EQ(book.size(), 0);

    // Only the last few unclaimed answers are kept, and each is used once.
    for (int i = 0; i < 20; ++i)
        book.answer(QStringLiteral("/stray%1").arg(i), Success, {});
    book.expect(QStringLiteral("/p1"), [&](uint, const QVariantMap&) { answered << "old"; });
    // The oldest of the twenty strays is no longer kept, so this handler goes on waiting at the
    // new path.
    book.moved(QStringLiteral("/p1"), QStringLiteral("/stray0"));
    book.expect(QStringLiteral("/p2"), [&](uint, const QVariantMap&) { answered << "new"; });
    book.moved(QStringLiteral("/p2"), QStringLiteral("/stray19"));
    book.expect(QStringLiteral("/p3"), [&](uint, const QVariantMap&) { answered << "again"; });
    // The handler before this one used up the answer kept for "/stray19", so this one finds
    // nothing and stays in the book.
    book.moved(QStringLiteral("/p3"), QStringLiteral("/stray19"));
    EXPECT_EQ(answered, (QStringList{QStringLiteral("1 y"), QStringLiteral("new")}));
    EXPECT_TRUE(book.waiting(QStringLiteral("/stray0")));
    EXPECT_TRUE(book.waiting(QStringLiteral("/stray19")));
}

TEST(RequestBook, AnAnswerMayMakeTheNextRequest)
{
    RequestBook book;
    bool secondAnswered = false;
    book.expect(QStringLiteral("/one"), [&](uint, const QVariantMap&) {
        // The book is changed while answer is still running this handler, so answer must not
        // depend on its entries staying put during the call.
        book.expect(QStringLiteral("/two"),
                    [&](uint, const QVariantMap&) { secondAnswered = true; });
    });
    EXPECT_TRUE(book.answer(QStringLiteral("/one"), Success, {}));
    EXPECT_TRUE(book.waiting(QStringLiteral("/two")));
    // Dropping forgets the request without calling its handler, and an answer that comes later is
    // refused like any stray.
    book.drop(QStringLiteral("/two"));
    EXPECT_FALSE(book.answer(QStringLiteral("/two"), Success, {}));
    EXPECT_FALSE(secondAnswered);
}

TEST(Presses, OneActionPerPressWhateverTheRepeats)
{
    constexpr double gap = Presses::kRepeatGapSeconds;
    Presses presses;
    const QString clics = QStringLiteral("clics");
    // An arbitrary start; only the differences between times matter.
    double now = 100;
    EXPECT_TRUE(presses.activated(clics, now));
    // Held: the desktop repeats the activation for as long as the key is
    // down, each within the repeat delay of the last.
    for (int repeat = 0; repeat < 10; ++repeat) {
        // Ten steps of 0.9 end nine gaps after the press, yet none counts as new: the gap is
        // measured from the last activation, not from the first.
        now += gap * 0.9;
        EXPECT_FALSE(presses.activated(clics, now)) << "repeat " << repeat;
    }
    EXPECT_TRUE(presses.activated(QStringLiteral("mostrar"), now)) << "another shortcut is its own";
    // The release ends the press at once, so the next activation counts although no time has
    // passed.
    presses.deactivated(clics);
    EXPECT_TRUE(presses.activated(clics, now)) << "let go, then pressed again at once";
    presses.deactivated(QStringLiteral("pausar")); // never active: nothing
    EXPECT_TRUE(presses.activated(QStringLiteral("pausar"), now));

    // A press whose release never comes does not swallow the next one.
    now += gap * 1.1;
    // 1.1 gaps after the last activation is too long for a repeat, so this is a new press even
    // though no release was reported.
    EXPECT_TRUE(presses.activated(clics, now));
    EXPECT_FALSE(presses.activated(clics, now + gap * 0.5)) << "and its repeats still act once";
}

TEST(PortalBindings, FollowTheAnswer)
{
    struct Case {
        const char* what;
        uint response;
        Shortcuts shortcuts;
        QStringList expected;
    };
    const QString t = QStringLiteral("Ctrl+Alt+T");
    // The result follows the order of kRequests, not that of the answer. A request whose shortcut
    // is missing or has a blank trigger becomes NotAssigned, and an id nobody asked for is
    // ignored. Cancelled and Ended refuse all three as NotAllowed, even when the answer lists a
    // shortcut.
    const Case cases[] = {
        {"all bound",
         Success,
         {bound("mostrar", t), bound("pausar", QStringLiteral("Ctrl+Alt+P")),
          bound("clics", QStringLiteral("Ctrl+Alt+C"))},
         {"1:Ctrl+Alt+T", "2:Ctrl+Alt+P", "3:Ctrl+Alt+C"}},
        {"in another order, with other keys and one left out",
         Success,
         {bound("clics", QStringLiteral("Ctrl+Mayús+C")), bound("mostrar", t)},
         {"1:Ctrl+Alt+T", "2:-" + kNotAssigned, "3:Ctrl+Mayús+C"}},
        {"bound without keys",
         Success,
         {bound("mostrar", QString()), bound("pausar", " ")},
         {"1:-" + kNotAssigned, "2:-" + kNotAssigned, "3:-" + kNotAssigned}},
        {"a shortcut never asked for",
         Success,
         {bound("otro", t)},
         {"1:-" + kNotAssigned, "2:-" + kNotAssigned, "3:-" + kNotAssigned}},
        {"cancelled",
         Cancelled,
         {bound("mostrar", t)},
         {"1:-" + kNotAllowed, "2:-" + kNotAllowed, "3:-" + kNotAllowed}},
        {"ended otherwise",
         Ended,
         {},
         {"1:-" + kNotAllowed, "2:-" + kNotAllowed, "3:-" + kNotAllowed}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(outline(bindingsFrom(kRequests, c.response, c.shortcuts)), c.expected) << c.what;
}

TEST(PortalBindings, TakeTheChangesTheDesktopAnnounces)
{
    // Starts with "pausar" left out of the answer, so its binding exists but is not assigned.
    auto bindings = bindingsFrom(kRequests, Success,
                                 {bound("mostrar", QStringLiteral("Ctrl+Alt+T")),
                                  bound("clics", QStringLiteral("Ctrl+Alt+C"))});
    // Only the shortcuts named here change: "mostrar" keeps its keys, "pausar" goes from
    // unassigned to F8, and the empty trigger takes the keys away from "clics".
    applyChanges(bindings, kRequests,
                 {bound("pausar", QStringLiteral("F8")), bound("clics", QString())});
    EXPECT_EQ(outline(bindings), (QStringList{"1:Ctrl+Alt+T", "2:F8", "3:-" + kNotAssigned}));
}

TEST(PortalBindings, NothingIsLeftToBindOnlyWhenEveryShortcutHasKeys)
{
    const Shortcut t = bound("mostrar", QStringLiteral("Ctrl+Alt+T"));
    const Shortcut p = bound("pausar", QStringLiteral("Ctrl+Alt+P"));
    const Shortcut c = bound("clics", QStringLiteral("Ctrl+Alt+C"));
    // The order does not matter, and in the next check neither does an extra shortcut.
    EXPECT_TRUE(bindsAll(kRequests, {c, t, p}));
    EXPECT_TRUE(bindsAll(kRequests, {t, p, c, bound("otro", QStringLiteral("F1"))}));
    EXPECT_FALSE(bindsAll(kRequests, {t, p}));
    // All three ids are present, but a blank trigger counts as having no keys.
    EXPECT_FALSE(bindsAll(kRequests, {t, p, bound("clics", QStringLiteral(" "))}));
    EXPECT_FALSE(bindsAll(kRequests, {}));
}

TEST(HotKeyChoice, PortalOnWaylandWithAPortalThenX11ThenNone)
{
    struct Case {
        bool wayland, portal, x11;
        HotKeySystem expected;
    };
    // The portal is chosen only in a Wayland session that has one. Outside Wayland it is passed
    // over, so a portal without X11 still ends in None, while X11 also serves a Wayland session
    // that lacks a portal.
    const Case cases[] = {
        {true, true, true, HotKeySystem::Portal},  {true, true, false, HotKeySystem::Portal},
        {true, false, true, HotKeySystem::X11},    {true, false, false, HotKeySystem::None},
        {false, true, true, HotKeySystem::X11},    {false, true, false, HotKeySystem::None},
        {false, false, false, HotKeySystem::None},
    };
    for (const Case& c : cases)
        EXPECT_EQ(chooseHotKeySystem(c.wayland, c.portal, c.x11), c.expected)
            << c.wayland << c.portal << c.x11;
}

TEST(HotKeyChoice, AWaylandSessionIsToldByEitherVariable)
{
    // Both are read before the loop, which overwrites them for the whole process and not just for
    // this test.
    const QByteArray display = qgetenv("WAYLAND_DISPLAY");
    const QByteArray type = qgetenv("XDG_SESSION_TYPE");
    struct Case {
        const char *display, *type;
        bool wayland;
    };
    // Either variable is enough: a WAYLAND_DISPLAY with a name wins even when the session type
    // says x11. An empty value does not count as a sign of Wayland.
    const Case cases[] = {
        {"", "", false},    {"wayland-0", "", true},    {"", "wayland", true},
        {"", "x11", false}, {"wayland-0", "x11", true},
    };
    for (const Case& c : cases) {
        qputenv("WAYLAND_DISPLAY", c.display);
        qputenv("XDG_SESSION_TYPE", c.type);
        EXPECT_EQ(isWaylandSession(), c.wayland) << c.display << " " << c.type;
    }
    qputenv("WAYLAND_DISPLAY", display);
    qputenv("XDG_SESSION_TYPE", type);
}
