// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "storage/SettingsTable.h"

#include <QObject>
#include <QString>
#include <QtGlobal>
#include <functional>
#include <memory>

namespace platform {
class Mpris;
struct MprisState;
} // namespace platform

// The prompter seen as a media player: its scroll position and speed in the
// units of the media-player interface. Time is the distance the text still
// has to scroll at the current speed, so a position is offset ÷ speed.
namespace remote_control {

// The speed that plays at rate 1: the default speed.
inline constexpr double kRateOneSpeed = settings::kSpeed.fallback;
// Characters of the script's first line that make its title.
inline constexpr qsizetype kTitleLength = 80;

// The one track: the script.
inline constexpr char kTrackId[] = "/app/quillora/Quillora/script";

// Microseconds of playback that an offset in points takes at speed.
qint64 microsecondsFor(double points, double speed);
// Points that so many microseconds scroll at speed.
double pointsFor(qint64 microseconds, double speed);

double rateFor(double speed);
double speedFor(double rate);

// "Playing" while playing; paused, "Stopped" at the top and "Paused"
// anywhere else.
QString statusOf(bool playing, double position);

// The first line with something on it, trimmed and cut to kTitleLength
// (never inside a surrogate pair); "Guion vacío" when there is none.
QString titleOf(const QString& script);

} // namespace remote_control

class PrompterWindow;
class QDBusConnection;
class ScrollView;
class Slider;
class TextView;

// The prompter as a media player on the session bus, for media keys and
// desktop media controls: it reads the scroll position, the speed slider and
// the script, and asks the rest of the prompter for what a client asks.
class RemoteControl : public QObject {
    Q_OBJECT

public:
    // What the remote control reads of the prompter and asks of it.
    struct Prompter {
        std::function<bool()> playing;
        std::function<double()> speed; // points per second
        std::function<double()> maximumPosition;
        std::function<void()> present;
        std::function<void()> quit;
        std::function<void()> togglePlay;
        // Stops the text where it is; nothing when it is not playing.
        std::function<void()> pause;
        // Plays, or pauses, bringing a hidden panel back to the front.
        std::function<void()> showAndTogglePlay;
        std::function<void()> toStart;
        std::function<void(double position)> scrollTo;
        // Moves the text by a distance and tells that the position was set.
        std::function<void(double distance)> jump;
        // Stores the style values, the speed slider's among them.
        std::function<void()> storeStyle;
    };

    RemoteControl(PrompterWindow& window, ScrollView& scrollView, TextView& text,
                  Slider& speedSlider, Prompter prompter, QObject* parent = nullptr);
    ~RemoteControl() override;

    // Offers the player on bus; false when the bus refused it.
    bool start(const QDBusConnection& bus);
    platform::MprisState remoteState() const;

    // The state a client sees changed: playing, the speed.
    void stateChanged();
    // The position was set rather than played on.
    void jumped();

private:
    PrompterWindow& m_window;
    ScrollView* const m_scrollView;
    TextView* const m_textView;
    Slider* const m_speedSlider;
    const Prompter m_prompter;
    std::unique_ptr<platform::Mpris> m_mpris;
};
