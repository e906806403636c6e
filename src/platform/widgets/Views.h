// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QLabel>
#include <QStaticText>
#include <QWidget>

// Plain views with the few drawing properties the panel's views use.

// A view that fills itself with a colour, as a rectangle with rounded corners.
class FillView : public QWidget {
    Q_OBJECT

public:
    explicit FillView(QWidget* parent = nullptr);

    void setFillColor(const QColor& color);
    QColor fillColor() const { return m_fill; }
    void setCornerRadius(double radius);
    double cornerRadius() const { return m_cornerRadius; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_fill = Qt::transparent;
    double m_cornerRadius = 0;
};

// A dark translucent fill under the fill colour as a tint: a backdrop that
// reads over whatever lies behind the window (the control bar's).
class TranslucentFillView : public FillView {
    Q_OBJECT

public:
    explicit TranslucentFillView(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// A text label that can draw a background of its own.
class Label : public QLabel {
    Q_OBJECT

public:
    explicit Label(const QString& text = QString(), QWidget* parent = nullptr);

    void setTextColor(const QColor& color);
    QColor textColor() const { return m_textColor; }
    void setBackgroundVisible(bool visible);
    void setBackgroundColor(const QColor& color);
    // The width that shows every line of the text without wrapping,
    // margins included. A wrapping label (setWordWrap) is laid out in any
    // width up to it, at heightForWidth.
    int naturalWidth() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void applyPalette();

    // The laid-out text, kept between paints: the counter floats over the
    // scrolling script and repaints with it on every frame.
    QStaticText m_staticText;
    QFont m_staticFont;
    QColor m_textColor = Qt::black;
    QColor m_backgroundColor = Qt::transparent;
    bool m_backgroundVisible = false;
};

// A borderless button drawn as its title only, with a colour, a font and an
// optional underline: a link.
class TextButton : public QAbstractButton {
    Q_OBJECT

public:
    explicit TextButton(const QString& title, QWidget* parent = nullptr);

    void setTextColor(const QColor& color);
    void setUnderlined(bool underlined);
    bool isUnderlined() const { return m_underlined; }
    // A fill behind the title (transparent: none), so that it reads over
    // whatever is behind the button.
    void setBackdropColor(const QColor& color);
    QColor backdropColor() const { return m_backdrop; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QStaticText m_staticText; // see Label
    QFont m_staticFont;
    QColor m_color = Qt::black;
    QColor m_backdrop = Qt::transparent;
    bool m_underlined = false;
};
