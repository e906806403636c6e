// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/widgets/Anchors.h"

#include <QVariant>

namespace platform {

namespace {
constexpr const char* kAnchors = "quilloraAnchors";
}

void setAnchors(QWidget* view, Qt::Edges edges)
{
    view->setProperty(kAnchors, int(edges));
}

Qt::Edges anchors(const QWidget* view)
{
    const QVariant value = view->property(kAnchors);
    // An invalid value means no anchors were ever set; edges set to 0 are a valid value and stay
    // 0.
    return value.isValid() ? Qt::Edges(value.toInt()) : Qt::LeftEdge | Qt::BottomEdge;
}

void followParentResize(QWidget* parent, QSize oldSize, QSize newSize)
{
    // A widget's first resize event carries an invalid old size, which gives no difference to
    // apply.
    if (!oldSize.isValid())
        return;
    const int dw = newSize.width() - oldSize.width();
    const int dh = newSize.height() - oldSize.height();
    for (QObject* object : parent->children()) {
        auto* child = qobject_cast<QWidget*>(object);
        if (!child || child->isWindow())
            continue;
        const Qt::Edges edges = anchors(child);
        QRect g = child->geometry();
        // Both edges must be tested before the right one alone. When the parent grows from 400 to
        // 500 wide, a child 200 wide at x 150 becomes 300 wide with both, or moves to x 250 with
        // only the right.
        if (edges.testFlags(Qt::LeftEdge | Qt::RightEdge))
            g.setWidth(qMax(0, g.width() + dw));
        else if (edges & Qt::RightEdge)
            g.moveLeft(g.left() + dw);
        if (edges.testFlags(Qt::TopEdge | Qt::BottomEdge))
            g.setHeight(qMax(0, g.height() + dh));
        else if (edges & Qt::BottomEdge)
            g.moveTop(g.top() + dh);
        child->setGeometry(g);
    }
}

} // namespace platform
