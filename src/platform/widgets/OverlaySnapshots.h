// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "platform/widgets/TextLayerPresenter.h"

#include <QImage>
#include <QObject>
#include <QPointer>
#include <vector>

class QWidget;

// What the widgets that lie above the text (the counter, the link) look like
// on their own: each drawn once on transparent pixels, so that a presenter
// can blend it over the text as Qt's backing store would, and a step need not
// paint it. A widget's picture is drawn again after the widget painted for a
// reason of its own (a new text, a new colour) or changed its size.
class OverlaySnapshots : public QObject {
public:
    // The widget's picture at a place in the target's device pixels, drawn
    // at a device pixel ratio, afresh if it is out of date.
    TextOverlay snapshot(QWidget* widget, QPoint topLeft, double ratio = 1);
    // Gives the pictures of widgets not named since the last call back.
    void keepOnly(const std::vector<QWidget*>& widgets);
    // A revision that no picture had before, for pictures made elsewhere.
    static quint64 newRevision();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Snapshot {
        QPointer<QWidget> widget;
        QImage image;
        quint64 revision = 0;
        bool stale = true;
    };
    Snapshot& snapshotOf(QWidget* widget);

    std::vector<Snapshot> m_snapshots;
    bool m_drawing = false; // the paints a snapshot's own drawing sends
};
