// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/widgets/Controls.h"

#include "platform/widgets/Fonts.h"
#include "platform/widgets/Geometry.h"
#include "platform/widgets/Symbols.h"

#include <QColorDialog>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>

namespace {

const QColor kTrack = QColor(255, 255, 255, 60);
const QColor kTrackFilled = QColor(255, 255, 255, 190);
const QColor kKnob = QColor(245, 245, 245);

} // namespace

// --- Slider ---

Slider::Slider(double value, double minimum, double maximum, QWidget* parent)
    : QWidget(parent), m_value(minimum), m_minimum(minimum), m_maximum(maximum)
{
    // Goes through setValue() so that a starting value outside the range is clamped; m_value
    // already holds the minimum, something valid to compare with.
    setValue(value);
    setCursor(Qt::PointingHandCursor);
}

void Slider::setValue(double value)
{
    // qBound() needs a minimum no greater than the maximum. Setting a value here emits nothing;
    // activated() comes only from setByUser().
    const double clamped = qBound(m_minimum, value, m_maximum);
    if (clamped == m_value)
        return;
    m_value = clamped;
    update();
}

QRectF Slider::trackRect() const
{
    // The track is inset by half a knob at each end, so the knob stays inside the widget at both
    // extremes. At 200 by 20 the knob is 16 wide and the track runs from x 8 to 192.
    const double knob = height() - 4;
    return QRectF(knob / 2, height() / 2.0 - 2, qMax(0.0, width() - knob), 4);
}

double Slider::valueAt(double x) const
{
    const QRectF track = trackRect();
    // A widget no wider than its knob has no track to divide by, so the value stays put.
    if (track.width() <= 0)
        return m_value;
    // A pointer beyond either end counts as that end. With the track from 8 to 192 and a range of
    // 0 to 10, x 100 gives (100 - 8) / 184 = 0.5, so the value 5.
    const double fraction = qBound(0.0, (x - track.left()) / track.width(), 1.0);
    return m_minimum + fraction * (m_maximum - m_minimum);
}

void Slider::setByUser(double value)
{
    const double before = m_value;
    setValue(value);
    // Compared after clamping, so dragging on past an end does not signal again and again.
    if (m_value != before)
        emit activated();
}

void Slider::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF track = trackRect();
    const double range = m_maximum - m_minimum;
    // An empty range would divide by zero; the knob then rests at the left end.
    const double fraction = range > 0 ? (m_value - m_minimum) / range : 0;
    const double knobX = track.left() + fraction * track.width();
    painter.setPen(Qt::NoPen);
    painter.setBrush(kTrack);
    painter.drawRoundedRect(track, 2, 2);
    painter.setBrush(kTrackFilled);
    painter.drawRoundedRect(QRectF(track.left(), track.top(), knobX - track.left(), track.height()),
                            2, 2);
    const double knob = height() - 4;
    painter.setBrush(kKnob);
    painter.setPen(QPen(QColor(0, 0, 0, 70), 0.5));
    painter.drawEllipse(QRectF(knobX - knob / 2, 2, knob, knob));
}

void Slider::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        // An ignored press goes on to the parent widget, and no drag begins.
        event->ignore();
        return;
    }
    m_dragging = true;
    setByUser(valueAt(event->position().x()));
}

void Slider::mouseMoveEvent(QMouseEvent* event)
{
    if (m_dragging)
        setByUser(valueAt(event->position().x()));
}

void Slider::mouseReleaseEvent(QMouseEvent* event)
{
    // The release position is applied before the drag ends, so the final value is the one under
    // the pointer at that moment.
    if (m_dragging)
        setByUser(valueAt(event->position().x()));
    m_dragging = false;
}

// --- ColorButton ---

ColorButton::ColorButton(QWidget* parent) : QAbstractButton(parent)
{
    setCursor(Qt::PointingHandCursor);
    connect(this, &QAbstractButton::clicked, this, &ColorButton::openDialog);
}

ColorButton::~ColorButton()
{
    // The dialog's parent is the window, not this button, so without this it could stay open after
    // the button is gone.
    delete m_dialog;
}

QColorDialog* ColorButton::dialog() const
{
    return m_dialog;
}

void ColorButton::setColor(const QColor& color)
{
    m_color = color;
    update();
}

void ColorButton::openDialog()
{
    if (!m_dialog) {
        // A dialog of the button's window, kept above it as that window is
        // above every other one.
        m_dialog = new QColorDialog(m_color, window());
        m_dialog->setOption(QColorDialog::ShowAlphaChannel);
        // With no OK or Cancel, each colour picked takes effect at once through
        // currentColorChanged.
        m_dialog->setOption(QColorDialog::NoButtons);
        m_dialog->setAttribute(Qt::WA_DeleteOnClose);
        m_dialog->setWindowFlag(Qt::WindowStaysOnTopHint);
        connect(m_dialog, &QColorDialog::currentColorChanged, this, [this](const QColor& color) {
            // setCurrentColor() below can raise this signal too. The colour then equals m_color,
            // so bringing the dialog up to date is not reported as the user's choice.
            if (color == m_color)
                return;
            setColor(color);
            emit activated();
        });
    }
    // Done for a dialog that is already open as well, since m_color and the title may have changed
    // since it was made.
    m_dialog->setCurrentColor(m_color);
    m_dialog->setWindowTitle(m_dialogTitle);
    // Beside the panel, so it covers neither button nor the text it colours.
    if (const QScreen* screen = window()->screen()) {
        // Stays a null rectangle when no cover function is set. Otherwise the function answers in
        // the window's coordinates, and the corner is mapped to the screen's, which the other
        // rectangles use.
        QRect cover;
        if (m_dialogCover) {
            const QRect part = m_dialogCover();
            cover = QRect(window()->mapToGlobal(part.topLeft()), part.size());
        }
        m_dialog->move(platform::placeBeside(window()->frameGeometry(), m_dialog->sizeHint(),
                                             screen->availableGeometry(), cover));
    }
    m_dialog->show();
    // show() does nothing for a dialog that is already visible, so these two bring it forward on a
    // second click.
    m_dialog->raise();
    m_dialog->activateWindow();
}

void ColorButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Half a pixel inwards, the 1-pixel outline falls on whole pixels and is not cut off at the
    // widget's edge.
    const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(QColor(255, 255, 255, isDown() ? 200 : 110), 1));
    painter.setBrush(QColor(40, 40, 40));
    painter.drawRoundedRect(frame, 5, 5);
    // A checkerboard under the swatch shows a translucent colour as such.
    const QRectF swatch = frame.adjusted(4, 4, -4, -4);
    painter.setPen(Qt::NoPen);
    if (m_color.alpha() < 255) {
        painter.setBrush(QColor(200, 200, 200));
        painter.drawRoundedRect(swatch, 2.5, 2.5);
        painter.setBrush(QColor(120, 120, 120));
        // Dark squares go over the light ground wherever column plus row is even: cell (0,0) is
        // dark, (1,0) light, (1,1) dark. Intersecting with the swatch trims the last column and
        // row.
        const double cell = 4;
        for (double y = swatch.top(); y < swatch.bottom(); y += cell)
            for (double x = swatch.left(); x < swatch.right(); x += cell)
                if (int((x - swatch.left()) / cell + (y - swatch.top()) / cell) % 2 == 0)
                    painter.drawRect(QRectF(x, y, cell, cell).intersected(swatch));
    }
    painter.setBrush(m_color);
    painter.drawRoundedRect(swatch, 2.5, 2.5);
}

// --- IconButton ---

IconButton::IconButton(const QString& title, QWidget* parent) : QAbstractButton(parent)
{
    setText(title);
    setCursor(Qt::PointingHandCursor);
}

void IconButton::setSymbol(const QString& name)
{
    m_symbol = name;
    update();
}

void IconButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor tile = m_backgroundColor;
    // A mostly transparent tile would hardly show a change of brightness, so it is replaced by
    // translucent white; a more solid one is lightened. The pressed state is applied to this
    // result, so the order matters: a checked clear tile has alpha 70, still under 128, and drops
    // to 45 while held down.
    if (isChecked())
        tile = tile.alpha() < 128 ? QColor(255, 255, 255, 70) : tile.lighter(115);
    if (isDown())
        tile = tile.alpha() < 128 ? QColor(255, 255, 255, 45) : tile.darker(115);
    painter.setPen(Qt::NoPen);
    painter.setBrush(tile);
    painter.drawRoundedRect(QRectF(rect()), m_cornerRadius, m_cornerRadius);

    // The symbol above the title, both in the tint colour.
    const QFontMetricsF metrics(font());
    const double titleHeight = metrics.height();
    const double gap = 3;
    // Symbol, gap and title are centred as one block. In a button 60 high with a symbol of 24 and
    // a title of 15, the block is 42 high, so the symbol starts at 9 and the title at 9 + 24 + 3 =
    // 36.
    const double top = (height() - (m_symbolSize + gap + titleHeight)) / 2;
    QPainterPath symbol = platform::symbolPath(m_symbol, m_symbolSize);
    symbol.translate((width() - m_symbolSize) / 2, top);
    painter.setBrush(m_symbolColor);
    painter.drawPath(symbol);
    painter.setPen(m_symbolColor);
    painter.setFont(font());
    painter.drawText(QRectF(0, top + m_symbolSize + gap, width(), titleHeight),
                     Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine, text());
}

// --- CheckBox ---

CheckBox::CheckBox(const QString& title, QWidget* parent) : QCheckBox(title, parent)
{
    // A copy of the current palette is changed and set back, so the other colour roles keep their
    // values.
    QPalette p = palette();
    p.setColor(QPalette::WindowText, QColor(255, 255, 255, 225));
    setPalette(p);
    setFont(platform::systemFont(13));
    setCursor(Qt::PointingHandCursor);
}
