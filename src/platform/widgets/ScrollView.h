// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QRectF>
#include <QWidget>

class TextView;

// A scroll view that shows a text view as its document. The clip view of a
// classic scroll view is folded into the text view itself here: its bounds
// are the text view's exact scroll offset and visible height.
class ScrollView : public QWidget {
    Q_OBJECT

public:
    // Makes the scroll view together with its text view, as one factory.
    static ScrollView* scrollableTextView(QWidget* parent = nullptr);

    TextView* documentView() const { return m_documentView; }

    // The visible rectangle in document coordinates: origin y is the scroll
    // position, height the visible height.
    QRectF contentBounds() const;
    // Moves the visible area's origin (only y matters; callers clamp).
    void scrollToPoint(QPointF origin);
    // Brings the scroll bar in line with the visible area.
    void updateScrollBar();

    void setDrawsBackground(bool draws);
    void setHasVerticalScroller(bool has);

signals:
    // The visible rectangle moved.
    void boundsChanged();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    explicit ScrollView(QWidget* parent);

    TextView* m_documentView = nullptr;
};
