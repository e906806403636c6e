// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/dbus/Mpris.h"

#include "platform/dbus/BusName.h"
#include "platform/system/StdErr.h"

#include <QDBusAbstractAdaptor>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QVariantMap>
#include <cmath>

namespace platform {

// Puts the player on D-Bus as one object whose two interfaces are adaptors, both children of
// Mpris. Incoming calls and property reads pass through an adaptor to the callbacks in
// MprisActions, and the player's state is fetched afresh through the state callback each time.
// News travels the other way: notifyChanged() compares the current state with m_sent, the last one
// recorded, and notifySeeked() reports jumps. Both stay silent until start() has exported the
// object and won the name.
const QString Mpris::kServiceName = QStringLiteral("org.mpris.MediaPlayer2.quillora");
const QString Mpris::kObjectPath = QStringLiteral("/org/mpris/MediaPlayer2");

namespace {

// Must stay equal to the interface name in PlayerAdaptor's class info, since clients match
// PropertiesChanged to an interface by this string.
const QString kPlayerInterface = QStringLiteral("org.mpris.MediaPlayer2.Player");

void logRefused(const QString& what)
{
    writeErrorLine(QStringLiteral("mpris: petición rechazada: %1").arg(what));
}

QVariantMap metadataOf(const MprisState& state)
{
    // The wrapping sets the D-Bus types: the track id travels as an object path and the length as
    // a 64-bit integer. A bare QString would go out as a plain string.
    return {{QStringLiteral("mpris:trackid"), QVariant::fromValue(QDBusObjectPath(state.trackId))},
            {QStringLiteral("mpris:length"), QVariant::fromValue(qlonglong(state.length))},
            {QStringLiteral("xesam:title"), state.title}};
}

// org.mpris.MediaPlayer2: who the player is, Raise and Quit.
class RootAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2")
    Q_PROPERTY(QString Identity READ identity)
    Q_PROPERTY(QString DesktopEntry READ desktopEntry)
    Q_PROPERTY(bool CanRaise READ yes)
    Q_PROPERTY(bool CanQuit READ yes)
    Q_PROPERTY(bool HasTrackList READ no)
    Q_PROPERTY(QStringList SupportedUriSchemes READ none)
    Q_PROPERTY(QStringList SupportedMimeTypes READ none)

public:
    explicit RootAdaptor(Mpris* mpris) : QDBusAbstractAdaptor(mpris), m_mpris(mpris) {}

    QString identity() const { return QStringLiteral("Quillora"); }
    QString desktopEntry() const { return QStringLiteral("quillora"); }
    bool yes() const { return true; }
    bool no() const { return false; }
    // The script is the only thing played; nothing is opened from outside.
    QStringList none() const { return {}; }

public slots:
    void Raise() { m_mpris->actions().raise(); }
    // The lambda holds its own copy of the callback, and m_mpris is the context object, so the
    // queued call is dropped if Mpris is destroyed first.
    void Quit()
    {
        // After the reply has gone out.
        QMetaObject::invokeMethod(
            m_mpris, [quit = m_mpris->actions().quit] { quit(); }, Qt::QueuedConnection);
    }

private:
    Mpris* const m_mpris;
};

// org.mpris.MediaPlayer2.Player: playback, position and speed.
class PlayerAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2.Player")
    Q_PROPERTY(QString PlaybackStatus READ playbackStatus)
    Q_PROPERTY(double Rate READ rate WRITE setRate)
    Q_PROPERTY(double MinimumRate READ minimumRate)
    Q_PROPERTY(double MaximumRate READ maximumRate)
    Q_PROPERTY(QVariantMap Metadata READ metadata)
    Q_PROPERTY(qlonglong Position READ position)
    Q_PROPERTY(bool CanGoNext READ yes)
    Q_PROPERTY(bool CanGoPrevious READ yes)
    Q_PROPERTY(bool CanPlay READ yes)
    Q_PROPERTY(bool CanPause READ yes)
    Q_PROPERTY(bool CanSeek READ yes)
    Q_PROPERTY(bool CanControl READ yes)

public:
    explicit PlayerAdaptor(Mpris* mpris) : QDBusAbstractAdaptor(mpris), m_mpris(mpris) {}

    QString playbackStatus() const { return m_mpris->state().playbackStatus; }
    double rate() const { return m_mpris->state().rate; }
    double minimumRate() const { return m_mpris->state().minimumRate; }
    double maximumRate() const { return m_mpris->state().maximumRate; }
    QVariantMap metadata() const { return metadataOf(m_mpris->state()); }
    qlonglong position() const { return m_mpris->state().position; }
    bool yes() const { return true; }

    void setRate(double rate)
    {
        // Properties.Set has no error to give back: a rate out of range (0,
        // which would mean pause, included) is refused and logged.
        const MprisState state = m_mpris->state();
        // NaN compares false against both limits and would pass without the isfinite test. With
        // the default limits of 1.0 and 1.0, only a rate of exactly 1.0 gets through.
        if (!std::isfinite(rate) || rate < state.minimumRate || rate > state.maximumRate) {
            logRefused(QStringLiteral("Rate %1").arg(rate));
            return;
        }
        m_mpris->actions().setRate(rate);
    }

public slots:
    void PlayPause() { m_mpris->actions().playPause(); }
    void Play() { m_mpris->actions().play(); }
    void Pause() { m_mpris->actions().pause(); }
    void Stop() { m_mpris->actions().stop(); }
    void Next() { m_mpris->actions().next(); }
    void Previous() { m_mpris->actions().previous(); }
    // The offset is relative and is handed on as received, negative values included; limits are
    // left to the seek callback.
    void Seek(qlonglong Offset) { m_mpris->actions().seek(Offset); }
    void SetPosition(const QDBusObjectPath& TrackId, qlonglong Position)
    {
        // As the interface asks: a stale track or a position outside it is
        // ignored.
        const MprisState state = m_mpris->state();
        // Both ends are valid: with a length of 5000000, positions 0 and 5000000 pass, while -1
        // and 5000001 are refused. The track check stops a client from moving a track that has
        // since been replaced.
        if (TrackId.path() != state.trackId || Position < 0 || Position > state.length) {
            logRefused(QStringLiteral("SetPosition %1 %2").arg(TrackId.path()).arg(Position));
            return;
        }
        m_mpris->actions().setPosition(Position);
    }

signals:
    void Seeked(qlonglong Position);

private:
    Mpris* const m_mpris;
};

} // namespace

Mpris::Mpris(const QDBusConnection& bus, MprisActions actions, QObject* parent)
    : QObject(parent), m_bus(bus), m_actions(std::move(actions))
{
    // Neither pointer is kept: as children, the adaptors are found by ExportAdaptors when start()
    // registers the object, and are deleted along with Mpris.
    new RootAdaptor(this);
    new PlayerAdaptor(this);
}

Mpris::~Mpris()
{
    // Undoes start() in reverse, name before object, and the flags limit it to what this instance
    // really obtained.
    if (m_ownsName)
        m_bus.unregisterService(kServiceName);
    if (m_registered)
        m_bus.unregisterObject(kObjectPath);
}

bool Mpris::start()
{
    if (!m_bus.isConnected())
        return false;
    // The object is there before the name, so a caller who sees the name
    // finds the interfaces.
    m_registered = m_bus.registerObject(kObjectPath, this, QDBusConnection::ExportAdaptors);
    if (!m_registered)
        return false;
    // A taken name and a bus error count the same here: either one makes start() fail.
    m_ownsName = claimBusName(m_bus, kServiceName) == BusNameClaim::Owned;
    // Withdraws the object again, so a failed start leaves nothing exported and the destructor has
    // nothing to undo.
    if (!m_ownsName) {
        m_bus.unregisterObject(kObjectPath);
        m_registered = false;
        return false;
    }
    // The baseline for notifyChanged(): the first signal carries only what has changed since this
    // point.
    m_sent = state();
    return true;
}

void Mpris::notifyChanged()
{
    if (!m_ownsName)
        return;
    const MprisState now = state();
    // Position is never announced: clients ask for it, and Seeked tells them
    // of jumps.
    QVariantMap changed;
    if (now.playbackStatus != m_sent.playbackStatus)
        changed.insert(QStringLiteral("PlaybackStatus"), now.playbackStatus);
    if (now.rate != m_sent.rate)
        changed.insert(QStringLiteral("Rate"), now.rate);
    // Metadata is a single property, so a change of title alone still sends the whole map, with
    // track id and length.
    if (now.trackId != m_sent.trackId || now.title != m_sent.title || now.length != m_sent.length)
        changed.insert(QStringLiteral("Metadata"), metadataOf(now));
    m_sent = now;
    if (changed.isEmpty())
        return;
    // Built by hand because QtDBus does not send PropertiesChanged for adaptor properties by
    // itself.
    QDBusMessage signal =
        QDBusMessage::createSignal(kObjectPath, QStringLiteral("org.freedesktop.DBus.Properties"),
                                   QStringLiteral("PropertiesChanged"));
    // The arguments are the interface, the changed values and the names of invalidated properties.
    // The last list is empty because each change is sent with its value, but it must be there to
    // complete the signal's signature.
    signal << kPlayerInterface << changed << QStringList();
    m_bus.send(signal);
}

void Mpris::notifySeeked()
{
    if (!m_ownsName)
        return;
    // QtDBus relays signals emitted by an exported adaptor to the bus, so emitting on the child is
    // enough.
    for (auto* player : findChildren<PlayerAdaptor*>())
        emit player->Seeked(state().position);
}

} // namespace platform

#include "Mpris.moc"
