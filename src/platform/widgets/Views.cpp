// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/widgets/Views.h"

#include "platform/widgets/Painting.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

// Draws simple coloured fills, labels and text buttons. The setters store a value and ask for a
// repaint, in Label by way of the palette, and the paint handlers later read what is stored.
// Label, unless it wraps, and TextButton pass text and font through prepare() before drawing, so
// an unchanged string is laid out once and reused. TranslucentFillView paints a layer of its own,
// then hands the same event to FillView.
FillView::FillView(QWidget* parent) : QWidget(parent) {}

void FillView::setFillColor(const QColor& color)
{
    m_fill = color;
    update();
}

void FillView::setCornerRadius(double radius)
{
    m_cornerRadius = radius;
    update();
}

void FillView::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    platform::fillRoundedRect(painter, QRectF(rect()), m_cornerRadius, m_fill, event->region());
}

TranslucentFillView::TranslucentFillView(QWidget* parent) : FillView(parent) {}

void TranslucentFillView::paintEvent(QPaintEvent* event)
{
    {
        // The inner scope ends this painter before FillView::paintEvent opens its own: Qt allows
        // one active painter per widget at a time. The radius of 0 keeps this layer square, so
        // m_cornerRadius shapes only the tint.
        QPainter painter(this);
        platform::fillRoundedRect(painter, QRectF(rect()), 0,
                                  QColor::fromRgbF(0.06f, 0.06f, 0.06f, 0.72f), event->region());
    }
    FillView::paintEvent(event); // the tint, over the material
}

Label::Label(const QString& text, QWidget* parent) : QLabel(text, parent)
{
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    applyPalette();
}

void Label::setTextColor(const QColor& color)
{
    m_textColor = color;
    applyPalette();
}

void Label::setBackgroundVisible(bool visible)
{
    m_backgroundVisible = visible;
    applyPalette();
}

void Label::setBackgroundColor(const QColor& color)
{
    m_backgroundColor = color;
    applyPalette();
}

namespace {

// Lays the text out again only when it or the font changed.
void prepare(QStaticText& staticText, QFont& preparedFont, const QString& text, const QFont& font)
{
    if (staticText.text() == text && preparedFont == font)
        return;
    staticText.setText(text);
    staticText.setTextFormat(Qt::PlainText);
    // Laid out with the drawing font, so that size(), by which both callers centre the text, is
    // measured in that font.
    staticText.prepare(QTransform(), font);
    preparedFont = font;
}

} // namespace

int Label::naturalWidth() const
{
    const QMargins margins = contentsMargins();
    // No wrap flag is passed, so only line breaks in the text split it, and the widest line sets
    // the width.
    const QRect lines = fontMetrics().boundingRect(QRect(0, 0, 1 << 20, 1 << 20),
                                                   Qt::AlignLeft | Qt::AlignTop, text());
    return lines.width() + margins.left() + margins.right();
}

void Label::paintEvent(QPaintEvent* event)
{
    // Wrapped text is laid out by QLabel itself, the same way heightForWidth
    // measures it.
    if (wordWrap()) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    drawFrame(&painter);
    prepare(m_staticText, m_staticFont, text(), font());
    const QRect area = contentsRect();
    painter.setFont(font());
    painter.setPen(m_textColor);
    // Centred by height only: an 18 px text in a 30 px area starts 6 px down. Text taller than the
    // area sticks out equally above and below.
    painter.drawStaticText(
        QPointF(area.left(), area.top() + (area.height() - m_staticText.size().height()) / 2),
        m_staticText);
}

void Label::applyPalette()
{
    // Starts from the current palette to keep its other roles. WindowText serves the wrapped path,
    // which QLabel draws; the other path sets its pen itself.
    QPalette p = palette();
    p.setColor(QPalette::WindowText, m_textColor);
    p.setColor(QPalette::Window, m_backgroundVisible ? m_backgroundColor : Qt::transparent);
    setPalette(p);
    setAutoFillBackground(m_backgroundVisible);
}

TextButton::TextButton(const QString& title, QWidget* parent) : QAbstractButton(parent)
{
    setText(title);
    setCursor(Qt::PointingHandCursor);
}

void TextButton::setTextColor(const QColor& color)
{
    m_color = color;
    update();
}

void TextButton::setUnderlined(bool underlined)
{
    // Drawn by paintEvent as one line under the whole title: the font's own
    // underline is drawn per run of text and can stop part-way.
    m_underlined = underlined;
    update();
}

QSize TextButton::sizeHint() const
{
    // Leaves 2 px at each side and 1 px above and below once paintEvent centres the title.
    return fontMetrics().size(Qt::TextSingleLine, text()) + QSize(4, 2);
}

void TextButton::setBackdropColor(const QColor& color)
{
    m_backdrop = color;
    update();
}

void TextButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    prepare(m_staticText, m_staticFont, text(), font());
    painter.setPen(isDown() ? m_color.darker(130) : m_color);
    painter.setFont(font());
    const QSizeF size = m_staticText.size();
    const QPointF topLeft((width() - size.width()) / 2, (height() - size.height()) / 2);
    if (m_backdrop.alpha() > 0) {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_backdrop);
        // Cut to the widget: a 60 px title in a 64 px button gives -4 to 68, which becomes 0 to
        // 64, so the rounded ends stay visible.
        const QRectF behind = QRectF(topLeft, size).adjusted(-6, -1, 6, 1) & QRectF(rect());
        painter.drawRoundedRect(behind, 4, 4);
        // The backdrop needed NoPen; the title and the underline's colour both come from the pen,
        // so it is set again.
        painter.setPen(isDown() ? m_color.darker(130) : m_color);
    }
    painter.drawStaticText(topLeft, m_staticText);
    if (m_underlined) {
        const QFontMetricsF metrics(font());
        // underlinePos() counts down from the baseline, hence the ascent: top 3, ascent 12 and
        // position 1.5 give 16.5.
        const double y = topLeft.y() + metrics.ascent() + metrics.underlinePos();
        painter.fillRect(QRectF(topLeft.x(), y, size.width(), qMax(1.0, metrics.lineWidth())),
                         painter.pen().color());
    }
}
