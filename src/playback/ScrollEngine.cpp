// SPDX-License-Identifier: GPL-3.0-or-later

#include "playback/ScrollEngine.h"

#include "app/App.h"
#include "platform/system/Clock.h"
#include "platform/widgets/Controls.h"
#include "platform/widgets/ScrollView.h"

#include <QTimer>
#include <algorithm>

namespace scroll_engine {

double maximumPosition(double documentHeight, double visibleHeight)
{
    return std::max(documentHeight - visibleHeight, 0.0);
}

double clampPosition(double position, double maximum)
{
    return std::clamp(position, 0.0, maximum);
}

} // namespace scroll_engine

double App::maximumPosition() const
{
    const TextView* document = scroll->documentView();
    return scroll_engine::maximumPosition(document ? document->frameHeight() : 0.0,
                                          scroll->contentBounds().height());
}

void App::togglePlay()
{
    playing = !playing;
    setPlayIcon(playing);
    emit playingChanged(playing);
    if (timer)
        timer->stop();
    if (!playing)
        return; // the stopped timer stays until the next start replaces it

    // Starting ends edit mode; the edits were saved as they happened.
    tv->setEditable(false);
    edit->setChecked(false);

    // The step state belongs to the timer's action, not to the controller,
    // and the action holds the controller weakly.
    delete timer;
    timer = new QTimer(this);
    timer->setTimerType(Qt::PreciseTimer);
    timer->setInterval(scroll_engine::kStepInterval);
    connect(timer, &QTimer::timeout, timer,
            [app = QPointer<App>(this), previous = platform::mediaTime()]() mutable {
                if (!app)
                    return;
                const double now = platform::mediaTime();
                const double elapsed = now - previous;
                previous = now;
                app->move(elapsed * app->speed);
            });
    timer->start();
}

void App::move(double distance)
{
    const double maximum = maximumPosition();
    const double position =
        scroll_engine::clampPosition(scroll->contentBounds().y() + distance, maximum);
    scroll->scrollToPoint(QPointF(0, position));
    scroll->updateScrollBar();
    // The end test uses the clamped position, so a short text stops on the
    // first step.
    if (position >= maximum && distance > 0 && playing)
        togglePlay();
}

void App::scrollTo(double position)
{
    scroll->scrollToPoint(QPointF(0, scroll_engine::clampPosition(position, maximumPosition())));
    scroll->updateScrollBar();
    emit jumped();
}

void App::toStart()
{
    scroll->scrollToPoint(QPointF(0, 0));
    scroll->updateScrollBar();
    emit jumped();
}
