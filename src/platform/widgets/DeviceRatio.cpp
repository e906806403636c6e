// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/widgets/DeviceRatio.h"

#include <QEvent>
#include <QWidget>

// Being the widget's child, it lives no longer than the widget; its filter runs before the
// widget's own handlers, so a paint event already reads the fresh ratio through value().
KnownDeviceRatio::KnownDeviceRatio(QWidget& widget)
    : QObject(&widget), m_widget(widget), m_ratio(widget.devicePixelRatioF())
{
    widget.installEventFilter(this);
}

bool KnownDeviceRatio::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Show:
    case QEvent::Resize:
    case QEvent::Paint:
    case QEvent::ScreenChangeInternal: m_ratio = m_widget.devicePixelRatioF(); break;
    default: break;
    }
    return QObject::eventFilter(watched, event);
}
