/*
 * Keeps a mask on each widget as a dynamic property and applies it when the parent's size changes.
 * The parent's child widgets, except those that are windows, are shifted or stretched by the
 * difference between the two sizes. A widget with no mask reads as 0, so it keeps its size and
 * follows the bottom edge.
 */
#include "platform/widgets/Autoresizing.h"

#include <QVariant>

namespace platform {

namespace {
constexpr const char* kMask = "quilloraAutoresizingMask";
}

void setAutoresizingMask(QWidget* view, unsigned mask)
{
    view->setProperty(kMask, mask);
}

unsigned autoresizingMask(const QWidget* view)
{
    return view->property(kMask).toUInt();
}

void resizeSubviews(QWidget* parent, QSize oldSize, QSize newSize)
{
    if (!oldSize.isValid())
        return;
    const int dw = newSize.width() - oldSize.width();
    const int dh = newSize.height() - oldSize.height();
    for (QObject* object : parent->children()) {
        auto* child = qobject_cast<QWidget*>(object);
        if (!child || child->isWindow())
            continue;
        const unsigned mask = autoresizingMask(child);
        QRect g = child->geometry();
        // Without this flag both x and width stay as they are, since Qt measures x from the left.
        if (mask & WidthSizable)
            g.setWidth(qMax(0, g.width() + dw));
        // Unflipped views keep their distance from the parent's bottom edge
        // unless they grow; in Qt's top-down coordinates that means moving.
        if (mask & HeightSizable)
            g.setHeight(qMax(0, g.height() + dh));
        else
            g.moveTop(g.top() + dh);
        child->setGeometry(g);
    }
}

} // namespace platform
