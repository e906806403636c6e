// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/widgets/OverlaySnapshots.h"

#include <QEvent>
#include <QWidget>
#include <algorithm>

// Hands out pictures of widgets from a cache, rendering a widget again only when its pixel size or
// ratio differs or an event has marked its entry stale. The first request for a widget also
// installs this object as its event filter, which is how later paints and resizes reach the stale
// flag. Each rendering takes a new revision, so an unchanged revision means unchanged pixels.
TextOverlay OverlaySnapshots::snapshot(QWidget* widget, QPoint topLeft, double ratio)
{
    Snapshot& snapshot = snapshotOf(widget);
    // Rounded to whole pixels: a 101 by 20 widget at ratio 1.5 gets 152 by 30.
    const QSize size = (QSizeF(widget->size()) * ratio).toSize();
    if (snapshot.stale || snapshot.image.size() != size ||
        snapshot.image.devicePixelRatio() != ratio) {
        snapshot.image = QImage(size, QImage::Format_ARGB32_Premultiplied);
        snapshot.image.setDevicePixelRatio(ratio);
        snapshot.image.fill(Qt::transparent);
        // The widget and its children only: what lies beneath is the text.
        m_drawing = true;
        // The paint events render sends pass through eventFilter, which ignores them while
        // m_drawing is set.
        widget->render(&snapshot.image, QPoint(), QRegion(), QWidget::DrawChildren);
        m_drawing = false;
        snapshot.revision = newRevision();
        snapshot.stale = false;
    }
    return {QRect(topLeft, size), snapshot.image, snapshot.revision};
}

quint64 OverlaySnapshots::newRevision()
{
    static quint64 last = 0; // the GUI thread's only
    return ++last;
}

void OverlaySnapshots::keepOnly(const std::vector<QWidget*>& widgets)
{
    std::erase_if(m_snapshots, [&](const Snapshot& snapshot) {
        if (snapshot.widget && std::ranges::find(widgets, snapshot.widget.data()) != widgets.end())
            return false;
        if (snapshot.widget)
            snapshot.widget->removeEventFilter(this);
        // An entry whose widget was destroyed goes too; its QPointer is null, so there is no
        // filter to remove.
        return true;
    });
}

OverlaySnapshots::Snapshot& OverlaySnapshots::snapshotOf(QWidget* widget)
{
    const auto found = std::ranges::find_if(
        m_snapshots, [widget](const Snapshot& snapshot) { return snapshot.widget == widget; });
    if (found != m_snapshots.end())
        return *found;
    widget->installEventFilter(this);
    // The reference holds only until m_snapshots next changes size.
    return m_snapshots.emplace_back(Snapshot{widget, {}, 0, true});
}

bool OverlaySnapshots::eventFilter(QObject* watched, QEvent* event)
{
    // A paint of the widget's own (not one of ours) may show a new look.
    if ((event->type() == QEvent::Paint && !m_drawing) || event->type() == QEvent::Resize) {
        for (Snapshot& snapshot : m_snapshots)
            if (snapshot.widget == watched)
                snapshot.stale = true;
    }
    return QObject::eventFilter(watched, event);
}
