// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QAbstractButton>
#include <QCheckBox>
#include <QColor>
#include <QPointer>
#include <QWidget>
#include <functional>

class QColorDialog;

// The bar's controls. Setting a value from code never sends the control's
// action; only the user's change does (the `activated` signal, or `clicked`
// for buttons).

// A horizontal slider with a double value and range: 47.3 stays 47.3.
// Values set from code are clamped into the range.
class Slider : public QWidget {
    Q_OBJECT

public:
    Slider(double value, double minimum, double maximum, QWidget* parent = nullptr);

    double value() const { return m_value; }
    void setValue(double value);
    double minimum() const { return m_minimum; }
    double maximum() const { return m_maximum; }

    QSize sizeHint() const override { return QSize(140, 18); }

signals:
    // The user moved the knob; sent on every move while dragging.
    void activated();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QRectF trackRect() const;
    double valueAt(double x) const;
    void setByUser(double value);

    double m_value;
    double m_minimum;
    double m_maximum;
    bool m_dragging = false;
};

// A colour swatch that opens a colour dialog; every change the user makes in
// the dialog is applied at once and sent as an action.
class ColorButton : public QAbstractButton {
    Q_OBJECT

public:
    explicit ColorButton(QWidget* parent = nullptr);
    ~ColorButton() override;

    QColor color() const { return m_color; }
    void setColor(const QColor& color);

    // The dialog while it is open (tests drive it).
    QColorDialog* dialog() const;
    // Names the button in its dialog's title.
    void setDialogTitle(const QString& title) { m_dialogTitle = title; }
    // The part of the button's window, in its coordinates, that the dialog
    // may cover when there is no room beside the window, asked each time
    // it opens. Without one it goes to the side with more room.
    void setDialogCover(std::function<QRect()> cover) { m_dialogCover = std::move(cover); }

    QSize sizeHint() const override { return QSize(44, 24); }

signals:
    void activated();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void openDialog();

    QColor m_color = Qt::white;
    QPointer<QColorDialog> m_dialog;
    std::function<QRect()> m_dialogCover;
    QString m_dialogTitle;
};

// A borderless button drawn as a rounded tile, a symbol above its title
// (the button's text). A checkable one flips on every click and is drawn
// lit while checked.
class IconButton : public QAbstractButton {
    Q_OBJECT

public:
    explicit IconButton(const QString& title, QWidget* parent = nullptr);

    // The symbol by name (Symbols.h).
    void setSymbol(const QString& name);
    QString symbol() const { return m_symbol; }
    void setSymbolSize(double size)
    {
        m_symbolSize = size;
        update();
    }

    void setCornerRadius(double radius)
    {
        m_cornerRadius = radius;
        update();
    }
    void setBackgroundColor(const QColor& color)
    {
        m_backgroundColor = color;
        update();
    }
    void setSymbolColor(const QColor& color)
    {
        m_symbolColor = color;
        update();
    }

    QSize sizeHint() const override { return QSize(58, 46); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_symbol;
    double m_symbolSize = 16;
    double m_cornerRadius = 0;
    QColor m_backgroundColor = Qt::transparent;
    QColor m_symbolColor = Qt::white;
};

// A check box whose title reads light on the dark bar.
class CheckBox : public QCheckBox {
    Q_OBJECT

public:
    explicit CheckBox(const QString& title, QWidget* parent = nullptr);
};
