/*
 * Wraps one text view in a plain widget and speaks of scrolling in rectangles and points, while
 * the offset itself stays in the text view. Moves go down to that view, and its boundsChanged
 * comes back up as the wrapper's own signal.
 */
#include "platform/ScrollView.h"

#include "platform/TextView.h"

ScrollView* ScrollView::scrollableTextView(QWidget* parent)
{
    return new ScrollView(parent);
}

ScrollView::ScrollView(QWidget* parent) : QWidget(parent), m_documentView(new TextView(this))
{
    connect(m_documentView, &TextView::boundsChanged, this, &ScrollView::boundsChanged);
}

QRectF ScrollView::contentBounds() const
{
    return QRectF(0, m_documentView->scrollOffset(), m_documentView->frameWidth(),
                  m_documentView->visibleHeight());
}

void ScrollView::scrollToPoint(QPointF origin)
{
    // Only y counts: the x of origin is dropped, matching contentBounds(), whose left edge is
    // fixed at 0.
    m_documentView->setScrollOffset(origin.y());
}

void ScrollView::reflectScrolledClipView()
{
    m_documentView->reflectScrollOffset();
}

void ScrollView::setDrawsBackground(bool draws)
{
    setAutoFillBackground(draws);
    setAttribute(Qt::WA_TranslucentBackground, !draws);
}

void ScrollView::setHasVerticalScroller(bool has)
{
    m_documentView->setVerticalScrollBarPolicy(has ? Qt::ScrollBarAsNeeded
                                                   : Qt::ScrollBarAlwaysOff);
}

void ScrollView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // No layout holds the child, so without this it would keep its old size.
    m_documentView->setGeometry(rect());
}
