// SPDX-License-Identifier: GPL-3.0-or-later

#include "playback/Playback.h"

#include "platform/system/Clock.h"
#include "platform/widgets/ScrollView.h"
#include "platform/widgets/TextView.h"
#include "storage/SettingsTable.h"

#include <QPointer>
#include <QTimer>
#include <algorithm>
#include <cmath>

namespace {

// Steps a second: a display's refresh. The step measures real elapsed time,
// so the rate does not change the speed on screen, but each step is a frame
// and its cost: a period of 16 ms (62.5 a second) made frames no display
// shows, and left a 60 Hz one with a step too many every 0.4 s.
constexpr int kStepsPerSecond = 60;

// A timer's period is whole milliseconds: the wait until the next step on a
// schedule of kStepsPerSecond from the first (17, 17 and 16 ms in turn), so
// that a late step does not move the ones after it.
int millisecondsToStep(double start, qint64 steps, double now)
{
    const double due = start + double(steps + 1) / kStepsPerSecond;
    const double longest = std::ceil(1000.0 / kStepsPerSecond);
    return int(std::clamp(std::round((due - now) * 1000), 1.0, longest));
}

} // namespace

Playback::Playback(ScrollView& scroll, QObject* parent)
    : QObject(parent), m_scrollView(scroll), m_speed(settings::kSpeed.fallback)
{
}

double Playback::maximumPosition() const
{
    const TextView* document = m_scrollView.textView();
    const double documentHeight = document ? document->contentHeight() : 0.0;
    return std::max(documentHeight - m_scrollView.visibleRect().height(), 0.0);
}

void Playback::play()
{
    if (!m_playing)
        toggle();
}

void Playback::pause()
{
    if (m_playing)
        toggle();
}

void Playback::toggle()
{
    m_playing = !m_playing;
    emit playingChanged(m_playing);
    if (m_timer)
        m_timer->stop();
    // Steps leave the hidden scroll bar to be brought in line when read.
    if (TextView* text = m_scrollView.textView())
        text->setScrollBarDeferred(m_playing);
    if (!m_playing)
        return; // the stopped timer stays until the next start replaces it

    // The step state belongs to the timer's action, not to the playback,
    // and the action holds the playback weakly.
    delete m_timer;
    m_timer = new QTimer(this);
    m_timer->setTimerType(Qt::PreciseTimer);
    const double started = platform::mediaTime();
    m_timer->setInterval(millisecondsToStep(started, 0, started));
    connect(m_timer, &QTimer::timeout, m_timer,
            [playback = QPointer<Playback>(this), timer = m_timer, start = started,
             previous = started, steps = qint64(0)]() mutable {
                if (!playback)
                    return;
                const double now = platform::mediaTime();
                const double elapsed = now - previous;
                previous = now;
                // A step that falls far behind (the machine was suspended)
                // starts the schedule again rather than catch up.
                if (now - start > double(steps + 2) / kStepsPerSecond) {
                    start = now;
                    steps = 0;
                } else {
                    ++steps;
                }
                if (const int wait = millisecondsToStep(start, steps, now);
                    wait != timer->interval())
                    timer->setInterval(wait);
                playback->move(elapsed * playback->m_speed);
            });
    m_timer->start();
}

void Playback::move(double distance)
{
    const double maximum = maximumPosition();
    const double position = std::clamp(m_scrollView.visibleRect().y() + distance, 0.0, maximum);
    m_scrollView.scrollToY(position);
    m_scrollView.updateScrollBar();
    // The end test uses the clamped position, so a short text stops on the
    // first step.
    if (position >= maximum && distance > 0 && m_playing)
        toggle();
}

void Playback::scrollTo(double position)
{
    m_scrollView.scrollToY(std::clamp(position, 0.0, maximumPosition()));
    m_scrollView.updateScrollBar();
    emit jumped();
}

void Playback::toStart()
{
    m_scrollView.scrollToY(0);
    m_scrollView.updateScrollBar();
    emit jumped();
}
