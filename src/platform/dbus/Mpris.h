// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

namespace platform {

// What the media player shows the desktop at one moment, in the units of
// the media-player interface (microseconds, playback rate).
struct MprisState {
    QString playbackStatus; // "Playing", "Paused" or "Stopped"
    qint64 position = 0;
    double rate = 1.0;
    double minimumRate = 1.0;
    double maximumRate = 1.0;
    QString trackId; // an object path
    QString title;
    qint64 length = 0;

    bool operator==(const MprisState&) const = default;
};

// The requests the desktop may make, each one of the player's own actions.
struct MprisActions {
    std::function<MprisState()> state;
    std::function<void()> raise;
    std::function<void()> quit;
    std::function<void()> playPause;
    std::function<void()> play;
    std::function<void()> pause;
    std::function<void()> stop;
    std::function<void()> next;
    std::function<void()> previous;
    std::function<void(qint64 offset)> seek;
    std::function<void(qint64 position)> setPosition; // within 0 … length
    std::function<void(double rate)> setRate;         // within the rate range
};

// The prompter as a media player on the session bus (MPRIS 2): media keys,
// the desktop's media controls, phones through KDE Connect or GSConnect and
// playerctl all speak it. Only the documented methods and the Rate property
// are taken; values out of range are refused.
class Mpris : public QObject {
    Q_OBJECT

public:
    static const QString kServiceName;
    static const QString kObjectPath;

    Mpris(const QDBusConnection& bus, MprisActions actions, QObject* parent = nullptr);
    ~Mpris() override;

    // Puts the object and the name on the bus; false when either is refused
    // (no bus, or another player of ours holds the name).
    bool start();

    // Sends PropertiesChanged for whatever differs from the last state sent.
    void notifyChanged();
    // The position jumped: sends Seeked with the new one.
    void notifySeeked();

    // For the adaptors.
    const MprisActions& actions() const { return m_actions; }
    MprisState state() const { return m_actions.state(); }

private:
    QDBusConnection m_bus;
    const MprisActions m_actions;
    MprisState m_sent;
    bool m_registered = false;
    bool m_ownsName = false;
};

} // namespace platform
