// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "platform/widgets/OverlaySnapshots.h"
#include "platform/widgets/TextLayerCache.h"
#include "platform/widgets/TextLayerPresenter.h"

#include <QColor>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QRectF>
#include <memory>
#include <optional>
#include <vector>

class QPainter;
class QWidget;
class QWindow;

// Puts a view's text layers on its window through a presenter, without Qt's
// painting: it knows what lies beneath the text (the backdrop, the fill of
// the view behind) and what lies above it (the sibling widgets, as
// snapshots), streams the layers into the window system, and has the view
// painted afresh when the window is exposed after a step Qt did not see.
// The view keeps the text and the layers; the compositor only shows them.
class LayerCompositor : public QObject {
public:
    // What the compositor asks of the view whose layers it shows.
    class Host {
    public:
        // Whether the view shows its layers now (it is being read, not
        // edited).
        virtual bool showsLayers() const = 0;
        // Whether the view fills its background itself, under the text.
        virtual bool fillsBackground() const = 0;
        // Draws the text into a layer, clipped to a rectangle of the text.
        virtual void drawLayerContent(QPainter& painter, const QRectF& clip) const = 0;
        // The target's size and device pixel ratio, as the view's steps read
        // them.
        virtual TextLayerCache::Viewport layerViewport() const = 0;

    protected:
        ~Host() = default;
    };

    // The target is the widget the layers are shown in (the view's
    // viewport); both outlive the compositor.
    LayerCompositor(Host& host, QWidget& target, TextLayerCache& layers);
    ~LayerCompositor() override;

    void setPresenter(std::unique_ptr<TextLayerPresenter> presenter);
    TextLayerPresenter* presenter() const { return m_presenter.get(); }

    // The fill of the view behind the target, as a rounded rectangle in the
    // target's coordinates: false when it was that already.
    bool setBackdrop(const QColor& fill, const QRectF& rect, double radius);
    QColor backdrop() const { return m_backdrop; }
    // Whether the backdrop covers the whole rectangle, away from its corners.
    bool backdropCovers(const QRectF& visible) const;
    // Whether the layers carry the backdrop (the view decides, and redraws
    // them when that changes).
    void setLayersCarryBackdrop(bool carry) { m_layersCarryBackdrop = carry; }
    bool layersCarryBackdrop() const { return m_layersCarryBackdrop; }
    // What the layers are filled with before the text is drawn.
    QColor layerFill() const
    {
        return m_layersCarryBackdrop ? m_backdrop : QColor(Qt::transparent);
    }

    // Whether a step would now go to the presenter. A step passes the
    // target's viewport (its size and device pixel ratio) as it read it
    // once: asking Qt for the ratio walks up to the screen every time.
    bool presentsOnWindow() const { return presentsOnWindow(m_host.layerViewport()); }
    bool presentsOnWindow(const TextLayerCache::Viewport& area) const;
    // Has the presenter hold layers covering the position, drawing them
    // into it if they do not: whether it holds them.
    bool streamLayers(TextLayerCache::Position position, const TextLayerCache::Viewport& area);
    // Shows the change of a step (in the target's device pixels) at the
    // position through the presenter, where it can.
    bool presentStep(TextLayerCache::Position position, const QRegion& changed,
                     const TextLayerCache::Viewport& area);
    // Has the presenter send the drawn layers after the events at hand.
    void uploadLayersSoon();
    // The window system's copies are not needed for now.
    void release();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The target's top-left corner in its window, in device pixels.
    QPointF originOnWindow(double ratio) const;
    // The visible widgets stacked above the target that reach into it, from
    // the lowest to the highest.
    std::vector<QWidget*> widgetsAbove() const;
    // The widgets above the text as the presenter blends them, each drawn
    // again if it changed.
    QList<TextOverlay> overlaysAbove(double ratio);
    // What lies beneath the text, for layers that do not carry it.
    std::optional<TextOverlay> beneathText(double ratio);
    void watchExposures();

    Host& m_host;
    QWidget& m_target;
    TextLayerCache& m_layers;
    std::unique_ptr<TextLayerPresenter> m_presenter;
    QColor m_backdrop = Qt::transparent;
    QRectF m_backdropRect;
    double m_backdropRadius = 0;
    bool m_layersCarryBackdrop = false;
    OverlaySnapshots m_overlays;
    TextOverlay m_beneath; // drawn for the target's size and the backdrop
    bool m_uploadPending = false;
    // The presenter drew into the window what the backing store lacks: the
    // window's next exposure must be painted afresh, not copied from it.
    bool m_windowAheadOfBackingStore = false;
    QPointer<QWindow> m_watchedWindow;
};
