// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QObject>

class QTimer;
class ScrollView;

// The script's playback: whether it plays, the step timer and the speed,
// and every move of the scroll position, played or jumped to. The scroll
// view is given at construction and outlives the steps (the timer is ours).
class Playback : public QObject {
    Q_OBJECT

public:
    explicit Playback(ScrollView& scroll, QObject* parent = nullptr);

    bool isPlaying() const { return m_playing; }
    // Points per second.
    double speed() const { return m_speed; }
    void setSpeed(double speed) { m_speed = speed; }
    // Present from the first start on while the script plays; the stopped
    // timer stays until the next start replaces it.
    QTimer* timer() const { return m_timer; }

    void play();
    void pause();
    void toggle();
    // Moves the position by distance, clamped; a forward move that reaches
    // the end stops a playing script.
    void move(double distance);
    void scrollTo(double position);
    void toStart();
    // The largest scroll position the text has now.
    double maximumPosition() const;
    // The scroll view it moves, which holds the script's text view.
    ScrollView* scrollView() const { return &m_scrollView; }

signals:
    void playingChanged(bool playing);
    // The position was set rather than played on: scrollTo, toStart, the
    // arrow keys, a remote seek.
    void jumped();

private:
    ScrollView& m_scrollView;
    QTimer* m_timer = nullptr;
    bool m_playing = false;
    double m_speed;
};
