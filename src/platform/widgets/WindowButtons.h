// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QWidget>

// The close, minimise and maximise buttons of a frameless window, drawn as three
// small round buttons for the window's top-left strip.
class WindowButtons : public QWidget {
    Q_OBJECT

public:
    explicit WindowButtons(QWidget* parent = nullptr);

    QSize sizeHint() const override;

signals:
    void closeClicked();
    void minimiseClicked();
    void maximiseClicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    int buttonAt(QPointF position) const;
    QRectF buttonRect(int index) const;

    int m_pressed = -1;
    bool m_hovered = false;
};
