// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/widgets/WindowButtons.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace {

// Draws three round buttons in a row and turns a press and release on the same one into its
// signal. An index from 0 at the left ties colour, place, glyph and signal together, so a change
// of order must be made in all of them. buttonRect places a button and buttonAt finds one from a
// point; the mouse handlers keep the pressed index and the hover flag that paintEvent reads.
constexpr double kDiameter = 12;
constexpr double kGap = 8;
constexpr double kMargin = 5;
constexpr int kButtons = 3;

const QColor kColors[kButtons] = {QColor(0xff, 0x5f, 0x57), QColor(0xfe, 0xbc, 0x2e),
                                  QColor(0x28, 0xc8, 0x40)};

} // namespace

WindowButtons::WindowButtons(QWidget* parent) : QWidget(parent)
{
    // Without tracking, Qt sends moves only while a mouse button is held, and hovering would go
    // unnoticed.
    setMouseTracking(true);
    setAttribute(Qt::WA_TranslucentBackground);
    setToolTip(QString());
    resize(sizeHint());
}

QSize WindowButtons::sizeHint() const
{
    // 10 + 36 + 16 = 62 wide and 10 + 12 = 22 high.
    return QSize(int(2 * kMargin + kButtons * kDiameter + (kButtons - 1) * kGap),
                 int(2 * kMargin + kDiameter));
}

QRectF WindowButtons::buttonRect(int index) const
{
    return QRectF(kMargin + index * (kDiameter + kGap), kMargin, kDiameter, kDiameter);
}

int WindowButtons::buttonAt(QPointF position) const
{
    for (int i = 0; i < kButtons; ++i) {
        // Each target is a square 2 px larger all round: button 0 takes x from 3 to 19, button 1
        // from 23 to 39. Slack of over half the gap would make them overlap, and the lower index
        // would win.
        if (buttonRect(i).adjusted(-2, -2, 2, 2).contains(position))
            return i;
    }
    return -1;
}

void WindowButtons::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < kButtons; ++i) {
        const QRectF r = buttonRect(i);
        QColor fill = kColors[i];
        // The flag is shared, so hovering one button brightens all three and shows all their
        // glyphs.
        if (!m_hovered)
            fill.setAlphaF(0.55f);
        if (m_pressed == i)
            fill = fill.darker(125);
        painter.setPen(QPen(QColor(0, 0, 0, 60), 0.5));
        painter.setBrush(fill);
        painter.drawEllipse(r);
        if (!m_hovered)
            continue;
        // The glyphs show on hover, as the user reaches for a button.
        painter.setPen(QPen(QColor(0, 0, 0, 150), 1.2, Qt::SolidLine, Qt::RoundCap));
        const QPointF c = r.center();
        const double d = 2.8;
        if (i == 0) {
            painter.drawLine(c + QPointF(-d, -d), c + QPointF(d, d));
            painter.drawLine(c + QPointF(-d, d), c + QPointF(d, -d));
        } else if (i == 1) {
            painter.drawLine(c + QPointF(-d, 0), c + QPointF(d, 0));
        } else {
            painter.drawLine(c + QPointF(-d, 0), c + QPointF(d, 0));
            painter.drawLine(c + QPointF(0, -d), c + QPointF(0, d));
        }
    }
}

void WindowButtons::mousePressEvent(QMouseEvent* event)
{
    m_pressed = buttonAt(event->position());
    if (m_pressed < 0) {
        event->ignore(); // between the buttons the strip moves the window
        return;
    }
    update();
}

void WindowButtons::mouseReleaseEvent(QMouseEvent* event)
{
    const int pressed = m_pressed;
    // Cleared before any signal goes out and also when the release lands elsewhere, which cancels
    // the click.
    m_pressed = -1;
    update();
    if (pressed < 0 || buttonAt(event->position()) != pressed)
        return;
    if (pressed == 0)
        emit closeClicked();
    else if (pressed == 1)
        emit minimiseClicked();
    else
        emit maximiseClicked();
}

void WindowButtons::mouseMoveEvent(QMouseEvent* event)
{
    const bool hovered = buttonAt(event->position()) >= 0;
    // Moves come in quick succession; only a change of the flag needs a repaint.
    if (hovered != m_hovered) {
        m_hovered = hovered;
        update();
    }
}

void WindowButtons::leaveEvent(QEvent*)
{
    // No move follows once the pointer has left, so the flag is dropped here. m_pressed stays, as
    // Qt still delivers the release of a held button to this widget.
    m_hovered = false;
    update();
}
