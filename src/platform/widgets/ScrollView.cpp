// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/widgets/ScrollView.h"

#include "platform/widgets/TextView.h"

ScrollView* ScrollView::scrollableTextView(QWidget* parent)
{
    return new ScrollView(parent);
}

ScrollView::ScrollView(QWidget* parent) : QWidget(parent), m_documentView(new TextView(this))
{
    connect(m_documentView, &TextView::boundsChanged, this, &ScrollView::boundsChanged);
    // The text view fills the scroll view: when it paints all of itself, so
    // does the scroll view, and Qt need not paint what lies beneath even when
    // a translucent view (the counter) floats over the text.
    connect(m_documentView, &TextView::opaquenessChanged, this,
            [this](bool opaque) { setAttribute(Qt::WA_OpaquePaintEvent, opaque); });
}

QRectF ScrollView::contentBounds() const
{
    return QRectF(0, m_documentView->scrollOffset(), m_documentView->frameWidth(),
                  m_documentView->visibleHeight());
}

void ScrollView::scrollToPoint(QPointF origin)
{
    m_documentView->setScrollOffset(origin.y());
}

void ScrollView::updateScrollBar()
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
    m_documentView->setGeometry(rect());
}
