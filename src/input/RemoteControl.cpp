// SPDX-License-Identifier: GPL-3.0-or-later

#include "input/RemoteControl.h"

#include "platform/dbus/Mpris.h"
#include "platform/widgets/Controls.h"
#include "platform/widgets/ScrollView.h"
#include "platform/widgets/TextView.h"
#include "ui/PrompterWindow.h"

#include <QStringView>
#include <cmath>

namespace remote_control {

qint64 microsecondsFor(double points, double speed)
{
    // A speed of zero or less gives 0, as there is no finite time to report and the division would
    // have no usable result. 300 points at speed 60 are 5 s, so 5000000.
    return speed > 0 ? std::llround(points / speed * 1e6) : 0;
}

double pointsFor(qint64 microseconds, double speed)
{
    // The inverse of microsecondsFor: 2500000 at speed 40 is 100 points. At speed 0 every time
    // becomes 0 points.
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
    // A negative position counts as the top too.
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
        // The size counts UTF-16 units, so the cut may fall between the halves of a pair. If unit
        // 79 (from 0) is a high surrogate, the title keeps 79 units and leaves the whole character
        // out.
        if (line[cut - 1].isHighSurrogate())
            --cut;
        return line.left(cut).toString();
    }
    return QStringLiteral("Guion vacío");
}

} // namespace remote_control

RemoteControl::RemoteControl(PrompterWindow& window, ScrollView& scrollView, TextView& text,
                             Slider& speedSlider, Prompter prompter, QObject* parent)
    : QObject(parent), m_window(window), m_scrollView(&scrollView), m_textView(&text),
      m_speedSlider(&speedSlider), m_prompter(std::move(prompter))
{
}

// Defined here, where Mpris is a complete type: the header only declares it, and unique_ptr needs
// the full type to delete it.
RemoteControl::~RemoteControl() = default;

void RemoteControl::stateChanged()
{
    // Null until start() has succeeded, so callers may report changes without a bus.
    if (m_mpris)
        m_mpris->notifyChanged();
}

void RemoteControl::jumped()
{
    if (!m_mpris)
        return;
    m_mpris->notifyChanged();
    m_mpris->notifySeeked();
}

platform::MprisState RemoteControl::remoteState() const
{
    using namespace remote_control;
    // Position and length are both divided by this one speed, so they stay on the same scale. A
    // new speed changes both times though the text has not moved.
    const double position = m_scrollView->visibleRect().y();
    const double speed = m_prompter.speed();
    return {.playbackStatus = statusOf(m_prompter.playing(), position),
            .position = microsecondsFor(position, speed),
            .rate = rateFor(speed),
            .minimumRate = rateFor(m_speedSlider->minimum()),
            .maximumRate = rateFor(m_speedSlider->maximum()),
            .trackId = QString::fromLatin1(kTrackId),
            .title = titleOf(m_textView->toPlainText()),
            .length = microsecondsFor(m_prompter.maximumPosition(), speed)};
}

bool RemoteControl::start(const QDBusConnection& bus)
{
    const Prompter& p = m_prompter;
    // The lambdas that capture p copy the whole Prompter, not the reference; state and setRate use
    // this object itself.
    platform::MprisActions actions{
        .state = [this] { return remoteState(); },
        .raise = p.present,
        .quit = p.quit,
        .playPause = [p] { p.playing() ? p.togglePlay() : p.showAndTogglePlay(); },
        .play =
            [p] {
                // The call is a toggle: without this test, a play request would pause a text
                // already running.
                if (!p.playing())
                    p.showAndTogglePlay();
            },
        .pause = p.pause,
        .stop =
            [p] {
                p.pause();
                p.toStart();
            },
        .next =
            [p] {
                p.pause();
                p.scrollTo(p.maximumPosition());
            },
        .previous = p.toStart,
        .seek = [p](qint64 offset) { p.jump(remote_control::pointsFor(offset, p.speed())); },
        .setPosition =
            [p](qint64 position) { p.scrollTo(remote_control::pointsFor(position, p.speed())); },
        // The arrow keys' path, so the speed is stored like theirs.
        .setRate =
            [this](double rate) {
                // The slider is set first, since storeStyle stores the value it holds.
                m_speedSlider->setValue(remote_control::speedFor(rate));
                m_prompter.storeStyle();
            },
    };
    m_mpris = std::make_unique<platform::Mpris>(bus, std::move(actions));
    if (!m_mpris->start()) {
        // Back to null, so stateChanged() and jumped() do nothing after a refusal.
        m_mpris.reset();
        return false;
    }
    auto notify = [this] { m_mpris->notifyChanged(); };
    // The Mpris object is the context of these connections, so they end with it and the lambdas
    // can use m_mpris unchecked.
    connect(m_textView, &QTextEdit::textChanged, m_mpris.get(), notify);
    connect(m_textView, &TextView::contentSizeChanged, m_mpris.get(), notify);
    connect(&m_window, &PrompterWindow::resized, m_mpris.get(), notify);
    // Paused, any move may take the text to or from the top, which is the
    // difference between stopped and paused; steps are left alone.
    connect(m_scrollView, &ScrollView::visibleRectChanged, m_mpris.get(), [this] {
        if (!m_prompter.playing())
            m_mpris->notifyChanged();
    });
    return true;
}
