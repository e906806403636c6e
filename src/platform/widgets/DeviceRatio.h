// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QObject>

class QWidget;

// A widget's device pixel ratio, for code that needs it in every frame: Qt
// looks it up through the widget's screen at every call. It is kept, and
// read again on the events a change of it brings: the widget shown,
// resized or painted, or its window on another screen.
class KnownDeviceRatio : public QObject {
public:
    explicit KnownDeviceRatio(QWidget& widget);
    double value() const { return m_ratio; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget& m_widget;
    double m_ratio;
};
