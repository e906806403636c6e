// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "platform/widgets/DeviceRatio.h"

#include <QImage>
#include <QList>
#include <QPointer>
#include <QRectF>
#include <QWidget>
#include <functional>
#include <optional>

class QPainter;
class QRegion;
class ScrollView;
class TextView;
struct LaidOutLine;

// The arithmetic of the overview strip, from the text view's laid-out lines.
namespace minimap {

struct Geometry {
    QList<QRectF> marks; // one per non-empty line, in strip coordinates
    QRectF band;         // the visible part of the script
};

// lines: the laid-out lines in text container coordinates; textTop: the
// container's top inside the text view; documentHeight: the text view's
// content height; width, height: the strip's size; visible: the visible
// rectangle in text view coordinates.
Geometry compute(const QList<LaidOutLine>& lines, double textTop, double documentHeight,
                 double width, double height, const QRectF& visible);

// Strip points per text view point.
double scaleFor(double height, double documentHeight);
// The band alone, as compute gives it.
QRectF bandFor(const QRectF& visible, double scale, double width);

// The band as the strip draws it: its top on a whole device pixel, its size
// kept, so that it looks the same wherever it is. On a strip where a pixel
// is many lines of the script a band between pixels shows nothing more, and
// while the script plays it moves a fraction of a pixel in nearly every
// frame: on whole pixels the strip repaints only when one of its pixels
// changes, a few times a second.
QRectF onDevicePixels(QRectF band, double ratio);

// The scroll position that centres the visible area on the point of the
// script under a y in the strip.
double targetFor(double y, double height, double documentHeight, double visibleHeight);

// Paints the band (its gold wash and border) where the painter's clip and
// the region let it, with the same pixels as painting it whole. For each
// rectangle of the region it rasterises only the part of the band about
// that rectangle: a tall band repainted at its ends while the script plays
// would otherwise be filled and stroked over its whole height every step.
void drawBand(QPainter& painter, const QRectF& band, const QRegion& region);

} // namespace minimap

// The overview strip beside the script: one faint mark per laid-out line and
// a gold band over the part in view. A press or drag asks for a scroll there.
class MiniMap : public QWidget {
    Q_OBJECT

public:
    explicit MiniMap(QWidget* parent = nullptr);

    // The script's text view and the scroll view that holds it, never
    // owned; and where the marks take their colour from, asked at every
    // paint, since the colour can change without the strip being told.
    // Until given, the strip draws nothing.
    void showScript(TextView* text, ScrollView* scroll, std::function<QColor()> textColor);
    TextView* textView() const { return m_textView; }

    // Marks the strip for redraw. When only the part in view has moved
    // since the strip was last drawn, only the band's old and new places
    // are marked: the marks around them look the same; and nothing is, while
    // the band has not moved by a whole device pixel.
    void redraw();

signals:
    // A press or drag on the strip: the scroll position it points to,
    // unclamped.
    void scrollRequested(double position);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void go(QMouseEvent* event);

    // What the marks are drawn from, besides the lines themselves.
    struct MarkInputs {
        quint64 layoutRevision = 0;
        double textTop = 0;
        double documentHeight = 0;
        QSize size;
        QColor color;
        bool operator==(const MarkInputs&) const = default;
    };
    MarkInputs markInputs() const;
    QRectF currentBand() const;

    TextView* m_textView = nullptr;
    ScrollView* m_scrollView = nullptr;
    std::function<QColor()> m_textColor;
    QImage m_backdrop;
    // What the last paint drew from, and where it put the band (on whole
    // device pixels).
    std::optional<MarkInputs> m_drawnFrom;
    QRectF m_drawnBand;
    // Read at every step, where the band may have moved, and by the paint
    // that places it: the two must agree.
    KnownDeviceRatio* m_ratio = new KnownDeviceRatio(*this);
};
