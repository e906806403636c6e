// SPDX-License-Identifier: GPL-3.0-or-later

#include "playback/Playback.h"

#include "platform/system/Clock.h"
#include "platform/widgets/ScrollView.h"
#include "platform/widgets/TextView.h"
#include "storage/SettingsTable.h"

#include <QPointer>
#include <QTimer>
#include <algorithm>
#include <chrono>

namespace {

// The timer's period; the step measures real elapsed time, so the exact
// rate (62.5 Hz for 16 ms) does not change the speed on screen.
constexpr std::chrono::milliseconds kStepInterval{16};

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
    m_timer->setInterval(kStepInterval);
    connect(m_timer, &QTimer::timeout, m_timer,
            [playback = QPointer<Playback>(this), previous = platform::mediaTime()]() mutable {
                if (!playback)
                    return;
                const double now = platform::mediaTime();
                const double elapsed = now - previous;
                previous = now;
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
