// SPDX-License-Identifier: GPL-3.0-or-later

#include "input/RemoteControl.h"

#include "app/App.h"
#include "app/KeyPanel.h"
#include "platform/dbus/Mpris.h"
#include "platform/widgets/Controls.h"
#include "platform/widgets/ScrollView.h"

#include <QStringView>
#include <cmath>

namespace remote_control {

qint64 microsecondsFor(double points, double speed)
{
    return speed > 0 ? std::llround(points / speed * 1e6) : 0;
}

double pointsFor(qint64 microseconds, double speed)
{
    return double(microseconds) / 1e6 * speed;
}

double rateFor(double speed)
{
    return speed / kRateOneSpeed;
}

double speedFor(double rate)
{
    return rate * kRateOneSpeed;
}

QString statusOf(bool playing, double position)
{
    if (playing)
        return QStringLiteral("Playing");
    return position <= 0 ? QStringLiteral("Stopped") : QStringLiteral("Paused");
}

QString titleOf(const QString& script)
{
    for (QStringView line : QStringView(script).split(u'\n')) {
        line = line.trimmed();
        if (line.isEmpty())
            continue;
        if (line.size() <= kTitleLength)
            return line.toString();
        qsizetype cut = kTitleLength;
        if (line[cut - 1].isHighSurrogate())
            --cut;
        return line.left(cut).toString();
    }
    return QStringLiteral("Guion vacío");
}

} // namespace remote_control

platform::MprisState App::remoteState() const
{
    using namespace remote_control;
    const double position = scroll->contentBounds().y();
    return {.playbackStatus = statusOf(playing, position),
            .position = microsecondsFor(position, speed),
            .rate = rateFor(speed),
            .minimumRate = rateFor(sSpeed->minValue()),
            .maximumRate = rateFor(sSpeed->maxValue()),
            .trackId = QString::fromLatin1(kTrackId),
            .title = titleOf(tv->string()),
            .length = microsecondsFor(maximumPosition(), speed)};
}

bool App::startRemoteControl(const QDBusConnection& bus)
{
    platform::MprisActions actions{
        .state = [this] { return remoteState(); },
        .raise = [this] { present(); },
        .quit = [this] { panelClosed(); },
        .playPause = [this] { playing ? togglePlay() : showAndTogglePlay(); },
        .play =
            [this] {
                if (!playing)
                    showAndTogglePlay();
            },
        .pause =
            [this] {
                if (playing)
                    togglePlay();
            },
        .stop =
            [this] {
                if (playing)
                    togglePlay();
                toStart();
            },
        .next =
            [this] {
                if (playing)
                    togglePlay();
                scrollTo(maximumPosition());
            },
        .previous = [this] { toStart(); },
        .seek =
            [this](qint64 offset) {
                move(remote_control::pointsFor(offset, speed));
                emit jumped();
            },
        .setPosition =
            [this](qint64 position) { scrollTo(remote_control::pointsFor(position, speed)); },
        // The arrow keys' path, so the speed is stored like theirs.
        .setRate =
            [this](double rate) {
                sSpeed->setDoubleValue(remote_control::speedFor(rate));
                changed();
            },
    };
    remote = std::make_unique<platform::Mpris>(bus, std::move(actions));
    if (!remote->start()) {
        remote.reset();
        return false;
    }
    auto notify = [this] { remote->notifyChanged(); };
    connect(this, &App::playingChanged, remote.get(), notify);
    connect(this, &App::styleChanged, remote.get(), notify);
    connect(tv, &QTextEdit::textChanged, remote.get(), notify);
    connect(tv, &TextView::frameChanged, remote.get(), notify);
    connect(panel, &KeyPanel::didResize, remote.get(), notify);
    connect(this, &App::jumped, remote.get(), [this] {
        remote->notifyChanged();
        remote->notifySeeked();
    });
    // Paused, any move may take the text to or from the top, which is the
    // difference between stopped and paused; steps are left alone.
    connect(scroll, &ScrollView::boundsChanged, remote.get(), [this] {
        if (!playing)
            remote->notifyChanged();
    });
    return true;
}
