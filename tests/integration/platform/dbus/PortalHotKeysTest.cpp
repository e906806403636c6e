// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/App.h"
#include "input/HotKeys.h"
#include "input/Menus.h"
#include "platform/dbus/PortalHotKeyService.h"
#include "support/FakeClock.h"
#include "support/FakeHotKeyService.h"
#include "support/FakePortal.h"
#include "support/PrivateBus.h"
#include "support/Sandbox.h"
#include "support/StdErrCapture.h"
#include "ui/PrompterWindow.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusReply>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

using platform::HotKeyRefusal;
using platform::PortalHotKeyService;

namespace {

// The service under test gets this id through the fixture's appId. The first portal test expects
// to find it in the portal's log as "register app.quillora.Quillora".
const QString kAppId = QStringLiteral("app.quillora.Quillora");

// The expected line is built with hot_keys::statusLine, so a test states the count and the failed
// keys in order and does not repeat the wording.
QString statusLine(int registered, const QStringList& failed)
{
    return hot_keys::statusLine(registered, failed);
}

// The status line and failed() write the keys with these symbols, while the help text spells the
// same keys as Ctrl+Alt+T, Ctrl+Alt+P and Ctrl+Alt+C. The order T, P, C is that of the ids 1, 2
// and 3, and the tests compare lists in that order.
const QString kT = QStringLiteral("\u2303\u2325T");
const QString kP = QStringLiteral("\u2303\u2325P");
const QString kC = QStringLiteral("\u2303\u2325C");

} // namespace

// Bindings go straight into help_text here, with no app, bus or portal, so reasons and mixtures
// that a desktop seldom gives can be checked too. The ids are 1 to show or hide the window, 2 to
// pause, 3 for click-through.
TEST(HotKeyHelp, NamesTheBoundKeysAndWhyTheOthersAreMissing)
{
    using platform::HotKeyBinding;
    // The engaged handle is what marks a key as bound. The NoAnswer beside it must then be
    // ignored: three such bindings expect no failure text below. With an empty trigger the help
    // shows the key asked for, so registered(1) reads Ctrl+Alt+T.
    const auto registered = [](quint32 id, const QString& trigger = {}) {
        return HotKeyBinding{id, quintptr(id), HotKeyRefusal::NoAnswer, trigger};
    };
    // No handle means not bound, and here the reason counts, since it picks the sentence under
    // which the help lists the key.
    const auto refused = [](quint32 id, HotKeyRefusal why) {
        return HotKeyBinding{id, std::nullopt, why, {}};
    };
    // An X11 grab under a Wayland compositor.
    const auto grabbed = [&registered](quint32 id) {
        HotKeyBinding binding = registered(id);
        binding.x11WindowsOnly = true;
        return binding;
    };
    // Cuts out what stands between the last fixed key line and the paragraph that opens with a
    // guillemet, which is where the failure lines go. When every key is bound the two ends meet
    // and the result is the empty string, as the first case expects.
    const auto between = [](const std::vector<HotKeyBinding>& bindings) {
        const QString text = help_text::informativeText(bindings);
        const QString fixedEnd = QStringLiteral("Ctrl+K  Ocultar o mostrar los controles");
        const qsizetype from = text.indexOf(fixedEnd) + fixedEnd.size();
        return text.mid(from, text.indexOf(QStringLiteral("\n\n\u00AB")) - from);
    };

    // The keys the desktop bound, in place of the ones asked for; a key it
    // did not bind is not among those that work.
    const QString text = help_text::informativeText(
        {registered(1, QStringLiteral("Ctrl+Alt+T")), refused(2, HotKeyRefusal::NotAssigned),
         registered(3, QStringLiteral("Ctrl+Mayús+C"))});
    // The prefix runs on into the next heading, so an extra line for key 2 would break the match.
    // Key 3 must show the trigger it was given, Ctrl+Mayús+C, and not the Ctrl+Alt+C asked for.
    EXPECT_TRUE(text.startsWith(QStringLiteral(
        "Funcionan aunque estés en otra app:\n\nCtrl+Alt+T  Mostrar u ocultar la ventana\n"
        "Ctrl+Mayús+C  Clics a través de la ventana (vuelve a pulsarlo para desactivarlo)\n\n"
        "Con la ventana delante:\n")))
        << text.toStdString();

    // X11 grabs under a Wayland compositor: listed apart, for what they do.
    const QString grabs =
        help_text::informativeText({registered(1), grabbed(2), refused(3, HotKeyRefusal::Taken)});
    // One binding of each kind: key 1 goes under the first heading, key 2 under the X11 heading,
    // and key 3, being refused, under neither.
    EXPECT_TRUE(grabs.startsWith(QStringLiteral(
        "Funcionan aunque estés en otra app:\n\nCtrl+Alt+T  Mostrar u ocultar la ventana\n\n"
        "Solo mientras una ventana X11 tiene el teclado (esta sesión Wayland no tiene portal de "
        "atajos globales):\n\nCtrl+Alt+P  Pausar o seguir el texto\n\nCon la ventana delante:")))
        << grabs.toStdString();

    // Nor is such a key named as the way out of click-through.
    EXPECT_EQ(help_text::boundKeyText(hot_keys::Id::ToggleClickThrough, {grabbed(3)}), QString());
    EXPECT_EQ(help_text::boundKeyText(hot_keys::Id::ToggleClickThrough, {registered(3)}),
              QStringLiteral("Ctrl+Alt+C"));

    // Two cases share this sentence. It ends with the colon and space, so the key names can be
    // appended directly.
    const QString notAssigned = QStringLiteral(
        "\n\nNo disponibles (el escritorio no los ha asignado; puedes asignarlos en los atajos de "
        "teclado de su configuración): ");
    // Keys with the same reason share one paragraph and stay in id order inside it. The paragraphs
    // follow an order of reasons, not of keys: in the fifth case key 3 (NotAllowed) comes before
    // keys 1 and 2 (NoAnswer), and in the sixth NotAssigned comes before Lost.
    const std::pair<std::vector<HotKeyBinding>, QString> cases[] = {
        {{registered(1), registered(2), registered(3)}, QString()},
        {{refused(1, HotKeyRefusal::Taken), registered(2), registered(3)},
         QStringLiteral("\n\nNo disponibles (ya los usa otra app): Ctrl+Alt+T")},
        {{registered(1), refused(2, HotKeyRefusal::NotAllowed), registered(3, "Ctrl+Mayús+C")},
         QStringLiteral("\n\nNo disponibles (el escritorio no los ha permitido): Ctrl+Alt+P")},
        {{registered(1), refused(2, HotKeyRefusal::NotAssigned), registered(3)},
         notAssigned + QStringLiteral("Ctrl+Alt+P")},
        {{refused(1, HotKeyRefusal::NoAnswer), refused(2, HotKeyRefusal::NoAnswer),
          refused(3, HotKeyRefusal::NotAllowed)},
         QStringLiteral("\n\nNo disponibles (el escritorio no los ha permitido): Ctrl+Alt+C"
                        "\n\nNo disponibles (el escritorio no ha respondido): Ctrl+Alt+T, "
                        "Ctrl+Alt+P")},
        {{refused(1, HotKeyRefusal::Lost), refused(2, HotKeyRefusal::Lost),
          refused(3, HotKeyRefusal::NotAssigned)},
         notAssigned +
             QStringLiteral("Ctrl+Alt+C\n\nNo disponibles (el servicio de atajos del escritorio se "
                            "ha detenido; volverán cuando se reinicie): Ctrl+Alt+T, Ctrl+Alt+P")},
        {{refused(1, HotKeyRefusal::Unsupported), refused(2, HotKeyRefusal::Unsupported),
          refused(3, HotKeyRefusal::Unsupported)},
         QStringLiteral("\n\nNo disponibles (este escritorio no tiene atajos globales): "
                        "Ctrl+Alt+T, Ctrl+Alt+P, Ctrl+Alt+C")},
    };
    for (const auto& [bindings, failureLines] : cases)
        EXPECT_EQ(between(bindings), failureLines) << failureLines.toStdString();
}

class PortalHotKeysTest : public Sandbox {
protected:
    // The tests fire the answer timeout themselves; a loaded machine must
    // not fire it for them while the stand-in portal is still answering.
    static constexpr int kPatientAnswerMs = 120000;

    void SetUp() override
    {
        // Sandbox is set up first, since the private bus is then given its home().
        Sandbox::SetUp();
        bus = std::make_unique<PrivateBus>(home());
        // Every controller launched here binds its hot keys through the
        // portal of the private bus, each on a connection of its own.
        platform::HotKeyService::setFactory([this] {
            // The members are read when a service is made, not when the factory is set, so a test
            // can change fallback between two launches. The counter gives every connection its own
            // name: prompter1, prompter2 and so on.
            auto service = std::make_unique<PortalHotKeyService>(
                bus->connect(QStringLiteral("prompter%1").arg(++connections)), appId, fallback,
                kPatientAnswerMs);
            // A plain pointer to the newest service, whose ownership passes to the caller on
            // return. Use it only while the app launched last is still alive.
            last = service.get();
            return service;
        });
    }
    void TearDown() override
    {
        // The factory holds a pointer to this fixture, so it is cleared before the fixture's parts
        // go. The portal then leaves before the bus it is connected to, and Sandbox comes last,
        // the reverse of SetUp.
        platform::HotKeyService::setFactory({});
        portal.reset();
        bus.reset();
        Sandbox::TearDown();
    }

    void startPortal(const QStringList& options = {})
    {
        // The new portal is built before the assignment destroys an old one. Tests that start a
        // second portal therefore reset the first beforehand, or two would be on the bus at once.
        portal = std::make_unique<FakePortal>(bus->address(), options);
    }
    // The space matters: the later notices about keys lost and registered again start with
    // "atajos: " and are not counted as status lines.
    static QStringList statusLines(StdErrCapture& err) { return err.lines({"atajos "}); }
    // A hot key leaves two lines: "hotkey N" with the state before it acts, and "  tras: " with
    // the state after. They appear in the launches that pass --snapshot.
    static QStringList traceLines(StdErrCapture& err) { return err.lines({"hotkey ", "  tras: "}); }
    // A bound for a loaded machine, not a speed goal: the line comes as soon
    // as the portal has answered.
    static bool waitForStatus(StdErrCapture& err)
    {
        // qWaitFor runs the event loop while it waits, which lets the portal's answers reach the
        // app, and it returns as soon as the condition holds.
        return QTest::qWaitFor([&] { return !statusLines(err).isEmpty(); }, 30000);
    }
    QString help(const App& app) const
    {
        // Built anew from the current bindings at every call, so a test sees a change without
        // opening any window.
        return help_text::informativeText(app.hotKeys().bindings());
    }
    QTimer* answerTimer() const
    {
        // Looked up by object name, so renaming the timer in the service makes this return null.
        // The first test that uses it asserts that it is found.
        return last->findChild<QTimer*>(QStringLiteral("portalAnswerTimeout"));
    }
    // Waits for the portal to have written a line: what it logs, it has
    // done. (What it sent arrives in order, so a check of a later effect
    // covers the earlier ones.)
    void waitForPortal(const QString& line)
    {
        // A failed ASSERT leaves only this helper. The test is marked as failed, but its body goes
        // on with the next line. Callers may pass the start of a line, such as "bind ", without
        // the arguments that follow.
        ASSERT_TRUE(portal->waitForLine(line)) << portal->lines().join(u'\n').toStdString();
    }

    std::unique_ptr<PrivateBus> bus;
    std::unique_ptr<FakePortal> portal;
    QString appId = kAppId;
    // Empty unless a test sets it, and handed over when the service is made, so it must be set
    // before launch().
    platform::HotKeyService::Factory fallback;
    PortalHotKeyService* last = nullptr;
    int connections = 0;
};

TEST_F(PortalHotKeysTest, BindsTheThreeAndReportsWhenThePortalAnswers)
{
    // The whole start is run once for each interface version the portal can report, and must give
    // the same calls and the same status line both times.
    for (const char* version : {"1", "2"}) {
        startPortal({QStringLiteral("--version"), QString::fromLatin1(version)});
        StdErrCapture err;
        const auto app = launch();
        EXPECT_EQ(statusLines(err), QStringList{}) << "the launch does not wait for the portal";
        ASSERT_TRUE(waitForStatus(err));
        EXPECT_EQ(statusLines(err), QStringList{statusLine(3, {})});
        EXPECT_EQ(app->hotKeys().failed(), QStringList{});
        EXPECT_EQ(app->hotKeys().registeredCount(), 3);
        EXPECT_EQ(last->version(), QByteArray(version).toUInt());

        // Who the program is, first; then the session and the three
        // shortcuts with the keys asked for and the help's words.
        // The session names them too; what it lacks is bound.
        const QStringList calls = portal->lines();
        // Indexes up to 4 are read below, so a shorter log has to end the test here instead of
        // being read past its end.
        ASSERT_GE(calls.size(), 5);
        EXPECT_EQ(calls[1], QStringLiteral("register app.quillora.Quillora"));
        EXPECT_TRUE(calls[2].startsWith(QStringLiteral("create session ")));
        EXPECT_TRUE(calls[2].endsWith(QStringLiteral("/quillora with mostrar pausar clics")));
        // This portal lists nothing for the new session although the session named its shortcuts,
        // so a bind for all three has to follow. With --kde the list already holds them and no
        // bind is sent.
        EXPECT_EQ(calls[3], QStringLiteral("list none"));
        // Each entry is the shortcut's id, the key asked for and its description, joined by
        // colons.
        EXPECT_EQ(calls[4], QStringLiteral("bind mostrar:CTRL+ALT+T:Mostrar u ocultar la ventana "
                                           "pausar:CTRL+ALT+P:Pausar o seguir el texto "
                                           "clics:CTRL+ALT+C:Clics a través de la ventana"));
        EXPECT_EQ(calls.filter(QStringLiteral("refused")), QStringList{});
        EXPECT_FALSE(help(*app).contains(QStringLiteral("No disponibles")));
        portal.reset();
    }
}

TEST_F(PortalHotKeysTest, OnlyWhatThePortalListsWithKeysCountsAndTheHelpSaysWhy)
{
    // One portal behaviour and what the user gets to read from it. An empty failureLine means that
    // the help must not contain "No disponibles" at all.
    struct Case {
        QStringList options;
        QString line;
        QString helpStart; // the hot keys that work, or the panel's keys
        QString failureLine;
    };
    const QString all = QStringLiteral("Ctrl+Alt+T, Ctrl+Alt+P, Ctrl+Alt+C");
    const QString three = QStringLiteral(
        "Funcionan aunque estés en otra app:\n\nCtrl+Alt+T  Mostrar u ocultar la ventana\n"
        "Ctrl+Alt+P  Pausar o seguir el texto\nCtrl+Alt+C  Clics a través");
    // With no key bound the section on global keys is left out, and the help opens directly with
    // the panel's keys.
    const QString none = QStringLiteral("Con la ventana delante:");
    const Case cases[] = {
        {{QStringLiteral("--answer"), QStringLiteral("partial")},
         statusLine(2, {kP}),
         QStringLiteral("Funcionan aunque estés en otra app:\n\nCtrl+Alt+T  Mostrar u ocultar la "
                        "ventana\nCtrl+Mayús+C  Clics a través de la ventana"),
         QStringLiteral("No disponibles (el escritorio no los ha asignado; puedes asignarlos en "
                        "los atajos de teclado de su configuración): Ctrl+Alt+P\n")},
        {{QStringLiteral("--answer"), QStringLiteral("refuse")},
         statusLine(0, {kT, kP, kC}),
         none,
         QStringLiteral("No disponibles (el escritorio no los ha permitido): ") + all + u'\n'},
        {{QStringLiteral("--answer"), QStringLiteral("end")},
         statusLine(0, {kT, kP, kC}),
         none,
         QStringLiteral("No disponibles (el escritorio no los ha permitido): ") + all + u'\n'},
        // The answer lists nothing: the session's list says what is bound.
        {{QStringLiteral("--answer"), QStringLiteral("empty")},
         statusLine(3, {}),
         three,
         QString()},
        // A portal that puts its requests where the token does not say, as
        // old ones did.
        {{QStringLiteral("--other-paths")}, statusLine(3, {}), three, QString()},
        // A portal without the registry goes by the desktop entry.
        {{QStringLiteral("--no-registry")}, statusLine(3, {}), three, QString()},
        // KDE Plasma's binds what the session names, and nothing else.
        {{QStringLiteral("--kde")}, statusLine(3, {}), three, QString()},
    };
    for (const Case& c : cases) {
        startPortal(c.options);
        StdErrCapture err;
        const auto app = launch();
        // A start without a status line ends the whole test, so the cases after it are not run.
        // The options and the portal's log say which case it was.
        ASSERT_TRUE(waitForStatus(err)) << c.options.join(u' ').toStdString() << "\n"
                                        << portal->lines().join(u'\n').toStdString();
        EXPECT_EQ(statusLines(err), QStringList{c.line});
        const QString text = help(*app);
        EXPECT_TRUE(text.startsWith(c.helpStart)) << text.toStdString();
        // The expected lines end in a line break, which also fixes where the list of keys stops:
        // after "Ctrl+Alt+P" and its line break, a further key in the partial case would not
        // match.
        if (c.failureLine.isEmpty())
            EXPECT_FALSE(text.contains(QStringLiteral("No disponibles"))) << text.toStdString();
        else
            EXPECT_TRUE(text.contains(c.failureLine)) << text.toStdString();
        portal.reset();
    }
}

TEST_F(PortalHotKeysTest, ShortcutsTheSessionHasAlreadyAreNotBoundAgain)
{
    // Binding again would open the desktop's dialog, or on KDE Plasma its
    // settings, at every start.
    startPortal({QStringLiteral("--kde")});
    StdErrCapture err;
    const auto app = launch();
    ASSERT_TRUE(waitForStatus(err));
    EXPECT_EQ(statusLines(err), QStringList{statusLine(3, {})});
    const QStringList calls = portal->lines();
    // The list must come back with all three names and be asked for once. The names in this line
    // are what makes the bind needless.
    EXPECT_EQ(calls.filter(QStringLiteral("list mostrar pausar clics")).size(), 1)
        << calls.join(u'\n').toStdString();
    // Anchored at the start of the line, so a request to bind or to open the settings is caught
    // whatever its arguments.
    EXPECT_EQ(calls.filter(QRegularExpression(QStringLiteral("^(bind |settings)"))), QStringList{})
        << calls.join(u'\n').toStdString();
}

TEST_F(PortalHotKeysTest, ASlowAnswerIsReportedWhenItArrives)
{
    startPortal({QStringLiteral("--answer"), QStringLiteral("wait")});
    StdErrCapture err;
    const auto app = launch();
    // The bind must have reached the portal before it is told to answer, otherwise there would be
    // nothing for the "answer" command to act on.
    waitForPortal(QStringLiteral("bind "));
    EXPECT_EQ(statusLines(err), QStringList{});
    EXPECT_TRUE(help(*app).contains(
        QStringLiteral("No disponibles (el escritorio no ha respondido): Ctrl+Alt+T, Ctrl+Alt+P, "
                       "Ctrl+Alt+C")))
        << "the help opened meanwhile says the desktop has not answered";
    ASSERT_NE(answerTimer(), nullptr);
    EXPECT_TRUE(answerTimer()->isActive());
    // Shows that the timeout given to the service's constructor is the one its timer runs with.
    EXPECT_EQ(answerTimer()->interval(), kPatientAnswerMs);

    portal->command(QStringLiteral("answer partial"));
    ASSERT_TRUE(waitForStatus(err));
    EXPECT_EQ(statusLines(err), QStringList{statusLine(2, {kP})});
    // Once the portal has answered, the timer must be stopped, or it would still fire for a
    // request that is already settled.
    EXPECT_FALSE(answerTimer()->isActive());
}

TEST_F(PortalHotKeysTest, NoAnswerInTimeCountsTheUnansweredAsFailedUntilTheAnswerComes)
{
    startPortal({QStringLiteral("--answer"), QStringLiteral("wait")});
    StdErrCapture err;
    const auto app = launch();
    waitForPortal(QStringLiteral("bind "));
    // QTimer::timeout is a private signal and cannot be emitted from here, so it is invoked by
    // name through the meta-object. The timer lives in this thread, so its handlers run before the
    // call returns and the status line can be checked without waiting.
    QMetaObject::invokeMethod(answerTimer(), "timeout");
    EXPECT_EQ(statusLines(err), QStringList{statusLine(0, {kT, kP, kC})});
    EXPECT_EQ(app->hotKeys().failed(), (QStringList{kT, kP, kC}));

    // The desktop's dialog answered after all: the hot keys work, and the
    // help says so. The status line stays the one of this start.
    portal->command(QStringLiteral("answer bind"));
    // Waits on the list of failed keys and not on the status line, because the late answer changes
    // the bindings without printing a second one.
    ASSERT_TRUE(QTest::qWaitFor([&] { return app->hotKeys().failed().isEmpty(); }, 5000));
    EXPECT_EQ(app->hotKeys().registeredCount(), 3);
    EXPECT_FALSE(help(*app).contains(QStringLiteral("No disponibles")));
    EXPECT_EQ(statusLines(err).size(), 1);
}

TEST_F(PortalHotKeysTest, APortalThatNeverAnswersLeavesTheLaunchAlone)
{
    startPortal({QStringLiteral("--answer"), QStringLiteral("silent")});
    StdErrCapture err;
    const auto app = launch();
    EXPECT_TRUE(app->window()->isVisible()) << "launched without waiting";
    // Makes sure the request was sent before time is called, so that the failure comes from the
    // portal's silence and not from a bind that had not gone out yet.
    waitForPortal(QStringLiteral("bind "));
    EXPECT_EQ(statusLines(err), QStringList{});
    QMetaObject::invokeMethod(answerTimer(), "timeout");
    EXPECT_EQ(statusLines(err), QStringList{statusLine(0, {kT, kP, kC})});
    EXPECT_TRUE(help(*app).contains(QStringLiteral("(el escritorio no ha respondido)")));
}

TEST_F(PortalHotKeysTest, EachActivationActsOnceAndOnTheNextTurnOfTheLoop)
{
    startPortal({QStringLiteral("--answer"), QStringLiteral("partial")});
    StdErrCapture err;
    const auto app = launch({QStringLiteral("--snapshot")}); // test mode: traces
    ASSERT_TRUE(waitForStatus(err));

    // Another program's session, and a shortcut the portal did not bind:
    // neither is ours to act on (what follows shows they did nothing).
    portal->command(QStringLiteral("other mostrar"));
    // The partial answer leaves this key unbound. Had the press acted, the traces below would show
    // a "hotkey 2" line.
    portal->command(QStringLiteral("press pausar"));
    // Held: announced active twice before it is let go.
    portal->command(QStringLiteral("activate clics"));
    // The second activation comes without a release in between and must add no trace. Acting on it
    // would switch click-through off again.
    portal->command(QStringLiteral("activate clics"));
    waitForPortal(QStringLiteral("activate clics"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return app->isClickThrough(); }, 2000));
    // The release ends the hold, so the later press of the same key counts as a new one and turns
    // click-through off.
    portal->command(QStringLiteral("deactivate clics"));
    portal->command(QStringLiteral("press mostrar"));
    waitForPortal(QStringLiteral("press mostrar"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !app->window()->isVisible(); }, 2000));
    portal->command(QStringLiteral("press clics"));
    waitForPortal(QStringLiteral("press clics"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !app->isClickThrough(); }, 2000));
    // Three actions give six lines, a state before and a state after for each. The lists are
    // joined into one string so that a failure prints the whole sequence. The third action also
    // shows that the keys work while the window is hidden.
    EXPECT_EQ(
        traceLines(err).join(u'\n').toStdString(),
        QStringList(
            {
                QStringLiteral("hotkey 3 -> visible=true clickThrough=false playing=false"),
                QStringLiteral("  tras: visible=true clickThrough=true playing=false banner=true"),
                QStringLiteral("hotkey 1 -> visible=true clickThrough=true playing=false"),
                QStringLiteral("  tras: visible=false clickThrough=true playing=false banner=true"),
                QStringLiteral("hotkey 3 -> visible=false clickThrough=true playing=false"),
                QStringLiteral(
                    "  tras: visible=false clickThrough=false playing=false banner=false"),
            })
            .join(u'\n')
            .toStdString());
}

TEST_F(PortalHotKeysTest, APressWhoseReleaseNeverComesDoesNotSwallowTheNext)
{
    // KDE Plasma announces a shortcut a program invoked as active only,
    // with no timestamp.
    FakeClock clock;
    startPortal({QStringLiteral("--kde")});
    StdErrCapture err;
    const auto app = launch({QStringLiteral("--snapshot")});
    ASSERT_TRUE(waitForStatus(err));
    portal->command(QStringLiteral("activate mostrar"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !app->window()->isVisible(); }, 2000));
    // No release was sent, so it is the time passed that makes the next activation a new press. A
    // step of 1.0 is enough for that, while the step of 0.5 further down still counts as a repeat.
    clock.advance(1.0);
    portal->command(QStringLiteral("activate mostrar"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return app->window()->isVisible(); }, 2000));
    // Its repeats, as long as they come, still act once.
    clock.advance(0.5);
    portal->command(QStringLiteral("activate mostrar"));
    // Serves as a marker: signals arrive in the order sent, so once click-through is on, the
    // repeat before it has been dealt with too.
    portal->command(QStringLiteral("press clics"));
    waitForPortal(QStringLiteral("press clics"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return app->isClickThrough(); }, 2000));
    // Just two "hotkey 1" lines, the first with the window visible and the second with it hidden.
    // The state in the "hotkey 3" line, visible=true, confirms that the repeat did not hide the
    // window again.
    EXPECT_EQ(
        traceLines(err).filter(QStringLiteral("hotkey ")),
        (QStringList{QStringLiteral("hotkey 1 -> visible=true clickThrough=false playing=false"),
                     QStringLiteral("hotkey 1 -> visible=false clickThrough=false playing=false"),
                     QStringLiteral("hotkey 3 -> visible=true clickThrough=false playing=false")}));
}

TEST_F(PortalHotKeysTest, WhenThePortalComesBackTheKeysAreBoundAgain)
{
    startPortal();
    StdErrCapture err;
    const auto app = launch({QStringLiteral("--snapshot")});
    ASSERT_TRUE(waitForStatus(err));

    portal.reset(); // the portal ends, and its session with it
    const QString gone = QStringLiteral(
        "atajos: el portal del escritorio se ha ido; los atajos globales no actúan hasta que "
        "vuelva");
    // The notice must match as a whole line, since contains() on a string list compares complete
    // entries.
    ASSERT_TRUE(QTest::qWaitFor([&] { return err.lines({"atajos: "}).contains(gone); }, 5000))
        << err.lines({"atajos"}).join(u'\n').toStdString();
    EXPECT_TRUE(help(*app).contains(QStringLiteral(
        "(el servicio de atajos del escritorio se ha detenido; volverán cuando se reinicie): "
        "Ctrl+Alt+T, Ctrl+Alt+P, Ctrl+Alt+C")))
        << help(*app).toStdString();
    // With all three keys lost, the section on keys that work in other apps must go as well, or
    // the help would offer keys that do nothing.
    EXPECT_FALSE(help(*app).contains(QStringLiteral("Funcionan aunque")));

    // KDE's backend outlives the portal and refuses the first new session.
    startPortal({QStringLiteral("--kde"), QStringLiteral("--stale-session")});
    const QString back = QStringLiteral("atajos: registrados de nuevo: 3/3");
    ASSERT_TRUE(QTest::qWaitFor([&] { return err.lines({"atajos: "}).contains(back); }, 5000))
        << err.lines({"atajos"}).join(u'\n').toStdString();
    // Exactly one notice for the loss and one for the return. The refused first session must not
    // print anything of its own.
    EXPECT_EQ(err.lines({"atajos: "}), (QStringList{gone, back}));
    EXPECT_FALSE(help(*app).contains(QStringLiteral("No disponibles")));
    // It asked again, and the second session took.
    EXPECT_EQ(portal->lines().filter(QStringLiteral("create session ")).size(), 2)
        << portal->lines().join(u'\n').toStdString();
    // A press on the new session proves that the keys act again, beyond what the notice says.
    portal->command(QStringLiteral("press mostrar"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !app->window()->isVisible(); }, 2000));
    EXPECT_EQ(statusLines(err).size(), 1);
}

TEST_F(PortalHotKeysTest, WhenTheDesktopsBackendEndsTheKeysComeBackWithIt)
{
    // The portal itself stays, and does not notice.
    startPortal({QStringLiteral("--backend")});
    StdErrCapture err;
    const auto app = launch({QStringLiteral("--snapshot")});
    ASSERT_TRUE(waitForStatus(err));
    // The portal keeps its place on the bus here, so the app has to notice the loss of the backend
    // by itself and reports it in different words from a portal that has gone.
    portal->command(QStringLiteral("backend-quit"));
    const QString gone = QStringLiteral(
        "atajos: el servicio de atajos del escritorio se ha detenido; los atajos globales no "
        "actúan hasta que vuelva");
    ASSERT_TRUE(QTest::qWaitFor([&] { return err.lines({"atajos: "}).contains(gone); }, 5000))
        << portal->lines().join(u'\n').toStdString();
    // Tried at once (a desktop starts its backend on demand), too early here.
    waitForPortal(QStringLiteral("create session failed"));
    EXPECT_TRUE(portal->lines().contains(QStringLiteral("session closed")))
        << "the old session is let go";
    EXPECT_TRUE(help(*app).contains(QStringLiteral("se ha detenido; volverán cuando se reinicie")));

    portal->command(QStringLiteral("backend-start"));
    const QString back = QStringLiteral("atajos: registrados de nuevo: 3/3");
    ASSERT_TRUE(QTest::qWaitFor([&] { return err.lines({"atajos: "}).contains(back); }, 5000))
        << err.lines({"atajos"}).join(u'\n').toStdString();
    // The attempt that failed in between leaves no line, so the user reads one loss and one
    // return.
    EXPECT_EQ(err.lines({"atajos: "}), (QStringList{gone, back}));
    portal->command(QStringLiteral("press pausar"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return app->playback().isPlaying(); }, 2000));
}

TEST_F(PortalHotKeysTest, ASessionTheDesktopClosesIsMadeAgain)
{
    startPortal();
    StdErrCapture err;
    const auto app = launch({QStringLiteral("--snapshot")});
    ASSERT_TRUE(waitForStatus(err));
    portal->command(QStringLiteral("close"));
    const QString back = QStringLiteral("atajos: registrados de nuevo: 3/3");
    ASSERT_TRUE(QTest::qWaitFor([&] { return err.lines({"atajos: "}).contains(back); }, 5000))
        << err.lines({"atajos"}).join(u'\n').toStdString();
    EXPECT_EQ(err.lines({"atajos: "}),
              (QStringList{QStringLiteral("atajos: el escritorio ha cerrado la sesión de atajos; "
                                          "los atajos globales no actúan hasta que vuelva"),
                           back}));
    // One session from the start and one made after the close. More would mean that the app kept
    // asking after it had succeeded.
    EXPECT_EQ(portal->lines().filter(QStringLiteral("create session ")).size(), 2);
    portal->command(QStringLiteral("press clics"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return app->isClickThrough(); }, 2000));
    // The new session's shortcut acts once, not once per session made.
    EXPECT_EQ(traceLines(err).filter(QStringLiteral("hotkey ")).size(), 1);
}

TEST_F(PortalHotKeysTest, KeysChangedInTheDesktopsSettingsShowInTheHelp)
{
    startPortal();
    StdErrCapture err;
    const auto app = launch();
    ASSERT_TRUE(waitForStatus(err));
    portal->command(QStringLiteral("change mostrar Ctrl+Alt+M"));
    // The portal logs the change when it has made it, but the app learns of it by a signal that
    // may arrive later. That is why the help is polled below.
    waitForPortal(QStringLiteral("changed mostrar"));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return help(*app).contains(QStringLiteral("Ctrl+Alt+M  Mostrar u ocultar la ventana"));
        },
        2000))
        << help(*app).toStdString();
    EXPECT_EQ(statusLines(err).size(), 1);
}

TEST_F(PortalHotKeysTest, WithoutTheShortcutsInterfaceTheFallbackRegisters)
{
    startPortal({QStringLiteral("--no-shortcuts")});
    {
        FakeHotKeyService* grabs = nullptr;
        // Stands in for the service used when the portal has no shortcuts interface. It refuses
        // the key in the set, here T, as taken by another app, so the start reports two keys and
        // the failed T. The raw pointer is valid while the app in this block lives.
        fallback = [&grabs] {
            auto service = std::make_unique<FakeHotKeyService>(QSet<quint32>{kKeysymT});
            grabs = service.get();
            return service;
        };
        StdErrCapture err;
        const auto app = launch();
        ASSERT_TRUE(waitForStatus(err));
        EXPECT_EQ(statusLines(err), QStringList{statusLine(2, {kT})});
        EXPECT_TRUE(help(*app).contains(QStringLiteral("(ya los usa otra app): Ctrl+Alt+T")));
        // Its presses reach the controller.
        ASSERT_NE(grabs, nullptr);
        grabs->press(2);
        // The press acts on a later turn of the event loop, so the posted events are delivered
        // before the state is checked.
        QCoreApplication::sendPostedEvents();
        EXPECT_TRUE(app->playback().isPlaying());
    }
    // The old fallback refers to a local variable of the block that has just ended, so it is
    // dropped before the next launch. With no fallback at all, every key counts as unsupported by
    // the desktop.
    fallback = {};
    StdErrCapture err;
    const auto app = launch();
    ASSERT_TRUE(waitForStatus(err));
    EXPECT_EQ(statusLines(err), QStringList{statusLine(0, {kT, kP, kC})});
    EXPECT_TRUE(help(*app).contains(QStringLiteral("(este escritorio no tiene atajos globales)")));
}

TEST_F(PortalHotKeysTest, TheSessionClosesWithTheController)
{
    startPortal();
    StdErrCapture err;
    auto app = launch();
    ASSERT_TRUE(waitForStatus(err));
    // Destroying the app must close its session. The portal is still running at this point, so it
    // can log the closing.
    app.reset();
    EXPECT_TRUE(portal->waitForLine(QStringLiteral("session closed")))
        << portal->lines().join(u'\n').toStdString();
}

TEST_F(PortalHotKeysTest, TheTestBusActivatesNoInstalledService)
{
    // A portal, kglobalaccel or media player installed on the machine would
    // otherwise be started into the test when the program asks the bus.
    QDBusConnection connection = bus->connect(QStringLiteral("probe"));
    const QDBusReply<QStringList> names = connection.interface()->activatableServiceNames();
    ASSERT_TRUE(names.isValid()) << names.error().message().toStdString();
    // The bus daemon lists its own name. Any further entry would be a service that a call from the
    // app could start.
    EXPECT_EQ(names.value(), QStringList{QStringLiteral("org.freedesktop.DBus")});
}
