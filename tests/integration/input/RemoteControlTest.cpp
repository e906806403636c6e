// SPDX-License-Identifier: GPL-3.0-or-later

#include "input/RemoteControl.h"

#include "app/App.h"
#include "platform/dbus/Mpris.h"
#include "platform/widgets/Controls.h"
#include "platform/widgets/ScrollView.h"
#include "support/FakeClock.h"
#include "support/PrivateBus.h"
#include "support/Sandbox.h"
#include "support/Scripts.h"
#include "support/StdErrCapture.h"
#include "ui/PrompterWindow.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <QKeyEvent>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cmath>

namespace {

// An MPRIS player's bus name is the root interface name with a suffix of its own, which is why
// kService starts like kRoot. The object path is the same for all players.
const QString kService = QStringLiteral("org.mpris.MediaPlayer2.quillora");
const QString kPath = QStringLiteral("/org/mpris/MediaPlayer2");
const QString kRoot = QStringLiteral("org.mpris.MediaPlayer2");
const QString kPlayer = QStringLiteral("org.mpris.MediaPlayer2.Player");
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");
// The track id that the player reports in its metadata. SetPosition has to name it, and a request
// naming another track is ignored.
const QString kTrack = QStringLiteral("/app/quillora/Quillora/script");
// The test's own signal, sent after the prompter's.
const QString kMarkPath = QStringLiteral("/test");
const QString kMarkInterface = QStringLiteral("app.quillora.Test");
const QString kMark = QStringLiteral("Mark");

// Every signal the player sends, as it arrives.
class SignalLog : public QObject {
    Q_OBJECT

public:
    // Kept in order of arrival. The tests that look at announcements clear it after reading, so
    // that a signal is not counted for a later step.
    QList<QDBusMessage> messages;

    // Compares the member name alone. That is enough because the three signals subscribed to in
    // SetUp() have different names.
    QList<QDBusMessage> named(const QString& member) const
    {
        QList<QDBusMessage> found;
        for (const QDBusMessage& message : messages)
            if (message.member() == member)
                found << message;
        return found;
    }

public slots:
    // Connected by its signature through SLOT(), so the class needs Q_OBJECT and the moc output
    // included at the end.
    void received(const QDBusMessage& message) { messages << message; }
};

// The scroll offset from the top. Speed is measured in the same unit per second, so at speed 40 an
// offset of 400 is 10 seconds to a bus client.
double position(const App& app)
{
    return app.playback().scrollView()->visibleRect().y();
}

// The furthest offset: the content height less the visible height, or 0 when the text fits and the
// difference would be negative. Next goes here, and the track length is this divided by the speed.
double maximum(const App& app)
{
    return std::max(app.playback().scrollView()->textView()->contentHeight() -
                        app.playback().scrollView()->visibleRect().height(),
                    0.0);
}

// A dictionary inside a variant arrives as a QDBusArgument that is still packed, and qdbus_cast
// unpacks it. One call opens one level only, so metadata inside a PropertiesChanged signal takes
// two.
QVariantMap mapOf(const QVariant& value)
{
    return qdbus_cast<QVariantMap>(value.value<QDBusArgument>());
}

} // namespace

// Runs the prompter and a bus client in one process, each with its own connection to a private
// bus, so requests and signals really cross the bus. call() sends a request and turns the event
// loop until the answer is there, settle() waits for the signals already sent, and step() moves
// playback by a chosen time. Because the fake clock stands still otherwise, waiting for the bus
// does not scroll the text.
class RemoteControlTest : public Sandbox {
protected:
    void SetUp() override
    {
        Sandbox::SetUp();
        bus = std::make_unique<PrivateBus>(home());
        // The leading blank lines make the title come from the first line with text in it,
        // "Discurso de prueba". The long script gives the jumps below room to move.
        writeFile(scriptPath(),
                  (QStringLiteral("\n   \nDiscurso de prueba\n\n") + longScript()).toUtf8());
        app = launch();
        // The connection is opened under the name "prompter", which is how settle() finds it again
        // to send its mark on the same line.
        ASSERT_TRUE(app->startRemoteControl(bus->connect(QStringLiteral("prompter"))));
        client = std::make_unique<QDBusConnection>(bus->connect(QStringLiteral("client")));
        ASSERT_TRUE(client->isConnected());
        // The two signals belong to different interfaces: PropertiesChanged to the standard
        // properties interface, Seeked to the player's own. A subscription with the wrong one
        // would connect and then receive nothing.
        for (const QString& member :
             {QStringLiteral("PropertiesChanged"), QStringLiteral("Seeked")})
            ASSERT_TRUE(client->connect(kService, kPath,
                                        member == u"Seeked" ? kPlayer : kProperties, member, &log,
                                        SLOT(received(QDBusMessage))));
        ASSERT_TRUE(client->connect(kService, kMarkPath, kMarkInterface, kMark, &log,
                                    SLOT(received(QDBusMessage))));
    }
    // The app and the client let go of the bus before it is stopped. The sandbox goes last, since
    // the bus was given its home directory.
    void TearDown() override
    {
        app.reset();
        client.reset();
        bus.reset();
        Sandbox::TearDown();
    }

    // A call from the client, answered by the prompter's own event loop.
    QDBusMessage call(const QString& interface, const QString& method,
                      const QVariantList& arguments = {})
    {
        QDBusMessage message = QDBusMessage::createMethodCall(kService, kPath, interface, method);
        message.setArguments(arguments);
        // The object that answers lives in this same thread. A blocking call would keep it from
        // ever running, so the call is sent asynchronously and the event loop is turned until the
        // reply is in or five seconds are over.
        QDBusPendingCall pending = client->asyncCall(message, 5000);
        EXPECT_TRUE(QTest::qWaitFor([&] { return pending.isFinished(); }, 5000))
            << method.toStdString();
        return pending.reply();
    }
    // Get returns its value inside a D-Bus variant, which is unwrapped here so that callers
    // compare plain values. An error reply fails the check and gives an invalid QVariant.
    QVariant property(const QString& interface, const QString& name)
    {
        const QDBusMessage reply = call(kProperties, QStringLiteral("Get"), {interface, name});
        EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << name.toStdString();
        return reply.arguments().value(0).value<QDBusVariant>().variant();
    }
    // The value is wrapped as a D-Bus variant, the type that Set asks for. Taking any QVariant
    // lets a test send something that is no number, and the reply is returned so that the caller
    // can tell an error from an answer.
    QDBusMessage setRate(const QVariant& value)
    {
        return call(kProperties, QStringLiteral("Set"),
                    {kPlayer, QStringLiteral("Rate"), QVariant::fromValue(QDBusVariant(value))});
    }
    QString status() { return property(kPlayer, QStringLiteral("PlaybackStatus")).toString(); }
    // In microseconds, the MPRIS unit of time: one second is 1'000'000.
    qlonglong remotePosition()
    {
        return property(kPlayer, QStringLiteral("Position")).toLongLong();
    }
    // Lets signals in flight arrive. A connection sends in order and the
    // client takes in order, so once a mark sent now on the prompter's
    // connection is in the log, so is everything the prompter sent before.
    void settle()
    {
        // Counted before sending, so marks left in the log by an earlier call cannot end the wait.
        const qsizetype marks = log.named(kMark).size();
        QDBusConnection(QStringLiteral("prompter"))
            .send(QDBusMessage::createSignal(kMarkPath, kMarkInterface, kMark));
        EXPECT_TRUE(QTest::qWaitFor([&] { return log.named(kMark).size() > marks; }, 5000));
    }
    // The clock goes first, because the timer's handler has to find the time already passed when
    // it runs. The timeout is then fired by hand without waiting for the real timer. At speed 40,
    // step(0.5) scrolls by 20.
    void step(double dt)
    {
        clock.advance(dt);
        QMetaObject::invokeMethod(app->playback().timer(), "timeout");
    }

    // A direct member, so it is in place before SetUp() launches the app.
    FakeClock clock;
    std::unique_ptr<PrivateBus> bus;
    std::unique_ptr<App> app;
    std::unique_ptr<QDBusConnection> client;
    SignalLog log;
};

TEST_F(RemoteControlTest, TheDesktopSeesAPlayerNamedForThePrompter)
{
    const std::pair<QString, QVariant> root[] = {
        {QStringLiteral("Identity"), QStringLiteral("Quillora")},
        {QStringLiteral("DesktopEntry"), QStringLiteral("quillora")},
        {QStringLiteral("CanRaise"), true},
        {QStringLiteral("CanQuit"), true},
        {QStringLiteral("HasTrackList"), false},
        {QStringLiteral("SupportedUriSchemes"), QStringList()},
        {QStringLiteral("SupportedMimeTypes"), QStringList()},
    };
    for (const auto& [name, value] : root)
        EXPECT_EQ(property(kRoot, name), value) << name.toStdString();
    for (const char* can :
         {"CanGoNext", "CanGoPrevious", "CanPlay", "CanPause", "CanSeek", "CanControl"})
        EXPECT_EQ(property(kPlayer, QString::fromLatin1(can)), QVariant(true)) << can;

    EXPECT_EQ(status(), QStringLiteral("Stopped"));
    EXPECT_EQ(property(kPlayer, QStringLiteral("Rate")).toDouble(), 1.0);
    // A rate is the speed divided by 40, so the slider's range of 5 to 220 comes out as 0.125 to
    // 5.5.
    EXPECT_EQ(property(kPlayer, QStringLiteral("MinimumRate")).toDouble(), 5.0 / 40);
    EXPECT_EQ(property(kPlayer, QStringLiteral("MaximumRate")).toDouble(), 220.0 / 40);

    const QVariantMap metadata = mapOf(property(kPlayer, QStringLiteral("Metadata")));
    EXPECT_EQ(metadata.value(QStringLiteral("mpris:trackid")).value<QDBusObjectPath>().path(),
              kTrack);
    EXPECT_EQ(metadata.value(QStringLiteral("xesam:title")).toString(),
              QStringLiteral("Discurso de prueba"));
    // The jumps in the later tests go up to 400 and need a script longer than that. The length is
    // the time to scroll it all at the present speed: an offset of 2000 at speed 40 would be
    // 50'000'000 microseconds.
    ASSERT_GT(maximum(*app), 1000);
    EXPECT_EQ(metadata.value(QStringLiteral("mpris:length")).toLongLong(),
              std::llround(maximum(*app) / 40 * 1e6));
}

TEST_F(RemoteControlTest, PlayAndPauseChangeOnlyWhatTheySay)
{
    struct Case {
        const char* method;
        bool playing;
    };
    // The cases run on from one another. A second Play has to leave playback on, where a toggle
    // would stop it, and Pause after a PlayPause that already paused has to leave it off.
    const Case cases[] = {
        {"Play", true},      {"Play", true},   {"PlayPause", false}, {"Pause", false},
        {"PlayPause", true}, {"Pause", false}, {"Play", true},       {"Stop", false},
    };
    for (const auto& [method, playing] : cases) {
        EXPECT_EQ(call(kPlayer, QString::fromLatin1(method)).type(), QDBusMessage::ReplyMessage)
            << method;
        EXPECT_EQ(app->playback().isPlaying(), playing) << method;
        EXPECT_EQ(app->controlBar().playButton()->text(),
                  playing ? QStringLiteral("Pausa") : QStringLiteral("Play"))
            << method;
        // Pause reads as Stopped here because the clock never moves in this test: the text is
        // still at the top, and not playing at the top counts as stopped. The next test scrolls
        // first and gets Paused.
        EXPECT_EQ(status(), playing ? QStringLiteral("Playing") : QStringLiteral("Stopped"))
            << method;
    }
    // Looks for timers at any depth below the app: with playback off, none of them may go on
    // ticking.
    const auto timers = app->findChildren<QTimer*>();
    EXPECT_TRUE(
        std::none_of(timers.begin(), timers.end(), [](const QTimer* t) { return t->isActive(); }));
}

TEST_F(RemoteControlTest, PositionIsTheTimeScrolledAtTheSpeed)
{
    call(kPlayer, QStringLiteral("Play"));
    // Sixty steps of a sixtieth make one second, which is an offset of 40 and a position of
    // 1'000'000. The tolerances take up the rounding of adding 1/60 sixty times.
    for (int i = 0; i < 60; ++i)
        step(1.0 / 60);
    EXPECT_NEAR(position(*app), 40, 1e-6);
    EXPECT_NEAR(double(remotePosition()), 1'000'000, 1);
    call(kPlayer, QStringLiteral("Pause"));
    EXPECT_EQ(status(), QStringLiteral("Paused"));

    const qlonglong length = mapOf(property(kPlayer, QStringLiteral("Metadata")))
                                 .value(QStringLiteral("mpris:length"))
                                 .toLongLong();
    struct Case {
        const char* method;
        QVariantList arguments;
        double position;
    };
    const QVariant track = QVariant::fromValue(QDBusObjectPath(kTrack));
    const QVariant stale = QVariant::fromValue(QDBusObjectPath(QStringLiteral("/otro")));
    // Each case starts where the last one ended. SetPosition is absolute, so 10 seconds at speed
    // 40 is 400. Seek is relative: minus 2.5 seconds takes off 100 and gives 300, one second more
    // gives 340, and minus 100 seconds stops at 0. At the far end a Seek past the maximum stays
    // there.
    const Case cases[] = {
        {"SetPosition", {track, qlonglong(10'000'000)}, 400},
        {"Seek", {qlonglong(-2'500'000)}, 300},
        {"Seek", {qlonglong(1'000'000)}, 340},
        {"Seek", {qlonglong(-100'000'000)}, 0},
        {"SetPosition", {track, qlonglong(5'000'000)}, 200},
        // Ignored, as the interface asks: another track, outside the track.
        {"SetPosition", {stale, qlonglong(1'000'000)}, 200},
        {"SetPosition", {track, qlonglong(-1)}, 200},
        {"SetPosition", {track, length + 1}, 200},
        {"Next", {}, maximum(*app)},
        {"Seek", {qlonglong(1'000'000)}, maximum(*app)},
        {"Previous", {}, 0},
    };
    for (const auto& [method, arguments, expected] : cases) {
        // An ignored request gets an ordinary reply and no error, so the position is what tells it
        // from one that was carried out.
        EXPECT_EQ(call(kPlayer, QString::fromLatin1(method), arguments).type(),
                  QDBusMessage::ReplyMessage)
            << method;
        EXPECT_NEAR(position(*app), expected, 1e-3) << method << " to " << expected;
        // The reported position is worked out from the real offset, so after a cut-off jump a
        // client reads where the text is and not what it asked for.
        EXPECT_EQ(remotePosition(), std::llround(position(*app) / 40 * 1e6)) << method;
        EXPECT_FALSE(app->playback().isPlaying()) << method;
    }

    // Next pauses at the end, Stop goes back to the top paused.
    call(kPlayer, QStringLiteral("Play"));
    call(kPlayer, QStringLiteral("Next"));
    EXPECT_FALSE(app->playback().isPlaying());
    EXPECT_NEAR(position(*app), maximum(*app), 1e-3);
    call(kPlayer, QStringLiteral("Play"));
    call(kPlayer, QStringLiteral("Stop"));
    EXPECT_FALSE(app->playback().isPlaying());
    EXPECT_EQ(position(*app), 0);
    EXPECT_EQ(status(), QStringLiteral("Stopped"));
}

TEST_F(RemoteControlTest, RateSetsTheSpeedAsTheArrowKeysDo)
{
    ASSERT_EQ(setRate(2.0).type(), QDBusMessage::ReplyMessage);
    // Rate 2.0 times 40 is 80. The slider and the settings file follow, so a speed set over the
    // bus outlasts the session like one set in the panel.
    EXPECT_EQ(app->playback().speed(), 80);
    EXPECT_EQ(app->controlBar().speedSlider()->value(), 80);
    EXPECT_TRUE(readFile(settingsPath()).contains("speed = 80"));
    EXPECT_EQ(property(kPlayer, QStringLiteral("Rate")).toDouble(), 2.0);

    StdErrCapture err;
    // At 40 to the unit, 0.1 would be a speed of 4, below the slider's 5, and 5.6 would be 224,
    // above its 220. NaN compares false with any bound, so the range test has to demand being
    // inside and not look for being outside. All six are logged and leave the speed at 80.
    for (const double refused : {0.0, 0.1, 5.6, -1.0, std::nan(""), double(INFINITY)}) {
        setRate(refused);
        EXPECT_EQ(app->playback().speed(), 80) << refused;
    }
    EXPECT_EQ(err.lines({QStringLiteral("mpris: petición rechazada: Rate")}).size(), 6u);
    // Not a number at all.
    EXPECT_EQ(setRate(QStringLiteral("rápido")).type(), QDBusMessage::ErrorMessage);
    EXPECT_EQ(app->playback().speed(), 80);
    EXPECT_TRUE(readFile(settingsPath()).contains("speed = 80"));

    // The bounds of the slider are in.
    for (const auto& [rate, speed] : {std::pair{0.125, 5.0}, std::pair{5.5, 220.0}}) {
        // 0.125 times 40 is 5 and 5.5 times 40 is 220. These rates are exact in binary, so the
        // speeds can be compared for equality.
        setRate(rate);
        EXPECT_EQ(app->playback().speed(), speed) << rate;
    }
}

TEST_F(RemoteControlTest, ChangesAreAnnouncedButNotEveryStep)
{
    // Waits for signals in flight, gathers the names of the changed properties and empties the
    // log, so each call reports what came since the last. The keys of a QVariantMap come out
    // sorted, which puts Metadata before Rate.
    const auto changedProperties = [&] {
        settle();
        QStringList names;
        for (const QDBusMessage& message : log.named(QStringLiteral("PropertiesChanged"))) {
            EXPECT_EQ(message.arguments().value(0).toString(), kPlayer);
            names += mapOf(message.arguments().value(1)).keys();
        }
        log.messages.clear();
        return names;
    };

    call(kPlayer, QStringLiteral("Play"));
    EXPECT_EQ(changedProperties(), QStringList{QStringLiteral("PlaybackStatus")});
    // Half a second of scrolling changes the position thirty times, and none of it may be
    // announced. MPRIS clients work out the position from the status and the rate.
    for (int i = 0; i < 30; ++i)
        step(1.0 / 60);
    EXPECT_EQ(changedProperties(), QStringList());

    // The speed, from the arrow keys: the rate, and the length it changes.
    QKeyEvent right(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
    ASSERT_TRUE(app->windowKeys().key(&right));
    EXPECT_EQ(changedProperties(),
              (QStringList{QStringLiteral("Metadata"), QStringLiteral("Rate")}));

    // The script: its title.
    app->playback().scrollView()->textView()->setPlainText(QStringLiteral("Otro guion\n") +
                                                           longScript());
    // Read from the log directly, because changedProperties() returns names and drops the values.
    // The last signal is the one that counts if the text change sent several.
    settle();
    const auto changes = log.named(QStringLiteral("PropertiesChanged"));
    ASSERT_FALSE(changes.isEmpty());
    EXPECT_EQ(mapOf(mapOf(changes.last().arguments().value(1)).value(QStringLiteral("Metadata")))
                  .value(QStringLiteral("xesam:title"))
                  .toString(),
              QStringLiteral("Otro guion"));
    log.messages.clear();

    call(kPlayer, QStringLiteral("Pause"));
    EXPECT_EQ(changedProperties(), QStringList{QStringLiteral("PlaybackStatus")});
    EXPECT_TRUE(log.named(QStringLiteral("Seeked")).isEmpty());
}

TEST_F(RemoteControlTest, JumpsAreAnnouncedWithTheirNewPosition)
{
    // Returns the positions announced since the last call and empties the log, so a check fails on
    // a missing jump as well as on a doubled one.
    const auto seeked = [&] {
        settle();
        QList<qlonglong> positions;
        for (const QDBusMessage& message : log.named(QStringLiteral("Seeked")))
            positions << message.arguments().value(0).toLongLong();
        log.messages.clear();
        return positions;
    };
    // The event goes straight to the window's key handler, whatever has the focus. The lambda
    // returns nothing, as ASSERT_TRUE requires.
    const auto press = [&](int key) {
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
        ASSERT_TRUE(app->windowKeys().key(&event));
    };
    call(kPlayer, QStringLiteral("Seek"), {qlonglong(3'000'000)});
    EXPECT_EQ(seeked(), QList<qlonglong>{3'000'000});
    // The panel's own jumps count too: the mini map's, the arrows'.
    app->playback().scrollTo(200);
    EXPECT_EQ(seeked(), QList<qlonglong>{5'000'000});
    // An arrow press moves the text by 60: from 200 to 260, and 260 at speed 40 is 6.5 seconds.
    press(Qt::Key_Down);
    EXPECT_EQ(seeked(), QList<qlonglong>{6'500'000});

    // Playing, the steps are no jumps.
    call(kPlayer, QStringLiteral("Play"));
    // Goes from 260 to 280 by playing. The sums below start from there: the arrow takes off 60 and
    // leaves 220, or 5.5 seconds, and the Seek takes off 40 and leaves 180, or 4.5 seconds. The
    // results are exact although playback is on, because no time passes on the fake clock between
    // steps.
    step(0.5);
    EXPECT_EQ(seeked(), QList<qlonglong>());
    press(Qt::Key_Up);
    EXPECT_EQ(seeked(), QList<qlonglong>{std::llround((260 + 20 - 60) / 40.0 * 1e6)});
    call(kPlayer, QStringLiteral("Seek"), {qlonglong(-1'000'000)});
    EXPECT_EQ(seeked(), QList<qlonglong>{std::llround((260 + 20 - 60 - 40) / 40.0 * 1e6)});
    press(Qt::Key_Home);
    EXPECT_EQ(seeked(), QList<qlonglong>{0});
    call(kPlayer, QStringLiteral("SetPosition"),
         {QVariant::fromValue(QDBusObjectPath(kTrack)), qlonglong(2'000'000)});
    EXPECT_EQ(seeked(), QList<qlonglong>{2'000'000});
    call(kPlayer, QStringLiteral("Previous"));
    EXPECT_EQ(seeked(), QList<qlonglong>{0});
    // None of these jumps pauses playback, Previous included, whereas Next stops it at the end.
    EXPECT_TRUE(app->playback().isPlaying());
}

TEST_F(RemoteControlTest, RaiseBringsTheHiddenPanelBack)
{
    // Click-through is turned on before hiding, since turning it on shows a hidden window. Raise
    // then has two states to undo.
    app->toggleClickThroughMode();
    app->toggleVisible();
    ASSERT_FALSE(app->window()->isOnScreen());
    EXPECT_EQ(call(kRoot, QStringLiteral("Raise")).type(), QDBusMessage::ReplyMessage);
    EXPECT_TRUE(app->window()->isOnScreen());
    EXPECT_FALSE(app->isClickThrough());
}

TEST_F(RemoteControlTest, PlayingBringsAHiddenPanelOnScreen)
{
    app->toggleVisible();
    ASSERT_FALSE(app->window()->isOnScreen());
    // Nothing is playing, so PlayPause starts playback, and starting it from the bus shows the
    // window just as hot key 2 does.
    call(kPlayer, QStringLiteral("PlayPause"));
    EXPECT_TRUE(app->playback().isPlaying());
    EXPECT_TRUE(app->window()->isOnScreen());
}

TEST_F(RemoteControlTest, OnlyTheDocumentedRequestsAreTaken)
{
    struct Case {
        QString interface, method;
        QVariantList arguments;
    };
    // The calls fail for different reasons: a method that is not offered, a string where a number
    // belongs, missing or surplus arguments, an unknown interface. The text "10" is not converted
    // to a number.
    const Case refused[] = {
        {kPlayer, QStringLiteral("OpenUri"), {QStringLiteral("file:///etc/passwd")}},
        {kPlayer, QStringLiteral("Seek"), {QStringLiteral("10")}},
        {kPlayer, QStringLiteral("Seek"), {}},
        {kPlayer, QStringLiteral("SetPosition"), {qlonglong(1)}},
        {kPlayer, QStringLiteral("Play"), {qlonglong(1)}},
        {kRoot, QStringLiteral("Present"), {}},
        {QStringLiteral("org.example.Otra"), QStringLiteral("Play"), {}},
    };
    for (const auto& [interface, method, arguments] : refused)
        EXPECT_EQ(call(interface, method, arguments).type(), QDBusMessage::ErrorMessage)
            << method.toStdString();
    // Play with a surplus argument and Play on a foreign interface are among the refused calls, so
    // the state must show that neither was carried out before the error was sent.
    EXPECT_FALSE(app->playback().isPlaying());
    EXPECT_EQ(position(*app), 0);
    // Read-only properties stay so.
    EXPECT_EQ(call(kProperties, QStringLiteral("Set"),
                   {kPlayer, QStringLiteral("PlaybackStatus"),
                    QVariant::fromValue(QDBusVariant(QStringLiteral("Playing")))})
                  .type(),
              QDBusMessage::ErrorMessage);
    EXPECT_FALSE(app->playback().isPlaying());
}

// A fixture of its own, because RemoteControlTest starts a bus, the remote control and a client in
// SetUp().
class RemoteControlWithoutBusTest : public Sandbox {};

TEST_F(RemoteControlWithoutBusTest, NoBusMeansNoRemoteAndNothingElse)
{
    auto app = launch();
    // Having no bus is reported through the return value alone, and no remote control object is
    // left behind.
    EXPECT_FALSE(app->startRemoteControl(QDBusConnection::sessionBus()));
    EXPECT_EQ(app->remoteControl(), nullptr);
    // Everything the remote would have hooked goes on as before.
    app->playback().toggle();
    EXPECT_TRUE(app->playback().isPlaying());
    // Start, jump and pause are what the remote control announces when it is there, so each is
    // tried once with nobody listening.
    app->playback().scrollTo(100);
    app->playback().toggle();
    EXPECT_FALSE(app->playback().isPlaying());
}

#include "RemoteControlTest.moc"
