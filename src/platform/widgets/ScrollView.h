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
    // Makes the scroll view together with its text view.
    explicit ScrollView(QWidget* parent = nullptr);

    TextView* textView() const { return m_textView; }

    // The visible rectangle in document coordinates: origin y is the scroll
    // position, height the visible height.
    QRectF visibleRect() const;
    // Moves the visible area's top to a position (callers clamp).
    void scrollToY(double y);
    // Brings the scroll bar in line with the visible area.
    void updateScrollBar();

    void setBackgroundVisible(bool visible);
    void setVerticalScrollBarVisible(bool visible);

signals:
    // The visible rectangle moved.
    void visibleRectChanged();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    TextView* m_textView = nullptr;
};
