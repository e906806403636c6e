// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/widgets/ScrollView.h"

#include "platform/widgets/TextView.h"

ScrollView::ScrollView(QWidget* parent) : QWidget(parent), m_textView(new TextView(this))
{
    connect(m_textView, &TextView::scrollOffsetChanged, this, &ScrollView::visibleRectChanged);
    // The text view fills the scroll view: when it paints all of itself, so
    // does the scroll view, and Qt need not paint what lies beneath even when
    // a translucent view (the counter) floats over the text.
    connect(m_textView, &TextView::opaquenessChanged, this,
            [this](bool opaque) { setAttribute(Qt::WA_OpaquePaintEvent, opaque); });
}

QRectF ScrollView::visibleRect() const
{
    return QRectF(0, m_textView->scrollOffset(), m_textView->contentWidth(),
                  m_textView->visibleHeight());
}

void ScrollView::scrollToY(double y)
{
    m_textView->setScrollOffset(y);
}

void ScrollView::updateScrollBar()
{
    m_textView->updateScrollBar();
}

void ScrollView::setBackgroundVisible(bool visible)
{
    setAutoFillBackground(visible);
    setAttribute(Qt::WA_TranslucentBackground, !visible);
}

void ScrollView::setVerticalScrollBarVisible(bool visible)
{
    m_textView->setVerticalScrollBarPolicy(visible ? Qt::ScrollBarAsNeeded
                                                   : Qt::ScrollBarAlwaysOff);
}

void ScrollView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_textView->setGeometry(rect());
}
