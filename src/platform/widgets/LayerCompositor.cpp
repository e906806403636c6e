// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/widgets/LayerCompositor.h"

#include "platform/widgets/Painting.h"

#include <QEvent>
#include <QPainter>
#include <QWidget>
#include <QWindow>
#include <cmath>

LayerCompositor::LayerCompositor(Host& host, QWidget& target, TextLayerCache& layers)
    : m_host(host), m_target(target), m_layers(layers)
{
}

LayerCompositor::~LayerCompositor() = default;

void LayerCompositor::setPresenter(std::unique_ptr<TextLayerPresenter> presenter)
{
    m_presenter = std::move(presenter);
    m_target.update(); // whatever the old one drew, Qt paints it again
}

void LayerCompositor::release()
{
    if (m_presenter)
        m_presenter->release();
}

QPointF LayerCompositor::originOnWindow(double ratio) const
{
    return QPointF(m_target.mapTo(m_target.window(), QPoint())) * ratio;
}

bool LayerCompositor::presentsOnWindow(const TextLayerCache::Viewport& area) const
{
    // Without the background in the layers, what lies beneath the text must
    // be known: the backdrop, over the window's transparent pixels.
    const bool backdropKnown =
        m_layersCarryBackdrop || (!m_host.fillsBackground() && !m_backdropRect.isEmpty());
    if (!m_presenter || !m_host.showsLayers() || !backdropKnown || !m_target.isVisible() ||
        m_target.window()->internalWinId() == 0)
        return false;
    // At a fractional ratio the target may start between two device
    // pixels, where only Qt's painting can place it.
    const QPointF origin = originOnWindow(area.ratio);
    const QSizeF size = QSizeF(area.size) * area.ratio;
    const auto whole = [](double v) { return v == std::round(v); };
    return whole(origin.x()) && whole(origin.y()) && whole(size.width()) && whole(size.height());
}

bool LayerCompositor::streamLayers(TextLayerCache::Position position,
                                   const TextLayerCache::Viewport& area)
{
    if (!m_presenter)
        return false;
    if (m_layers.covers(position, area))
        return m_presenter->holds(m_layers);
    const int phases = m_layers.phasesFor(area);
    const QSize size(area.columns(), int(area.rows()) + TextLayerCache::kMarginRows);
    // Layers the presenter holds whole only move there.
    const bool held = m_presenter->holds(m_layers);
    if (phases == 0 || !m_presenter->beginLayers(&m_target, size, phases))
        return false;
    const TextLayerCache::ShiftSink shift = [this](int rows) { m_presenter->shiftLayers(rows); };
    m_layers.prepare(
        position, area, layerFill(),
        [this](QPainter& layer, const QRectF& clip) { m_host.drawLayerContent(layer, clip); },
        [this](int phase, int top, const TextLayerCache::DrawnRows& rows) {
            m_presenter->sendRows(phase, top, rows);
        },
        held ? shift : TextLayerCache::ShiftSink());
    m_presenter->endLayers(m_layers);
    return true;
}

QList<TextOverlay> LayerCompositor::overlaysAbove(double ratio)
{
    const std::vector<QWidget*> above = widgetsAbove();
    QList<TextOverlay> overlays;
    overlays.reserve(qsizetype(above.size()));
    for (QWidget* widget : above)
        overlays.append(m_overlays.snapshot(
            widget,
            (QPointF(m_target.mapFrom(widget->parentWidget(), widget->pos())) * ratio).toPoint(),
            ratio));
    m_overlays.keepOnly(above);
    return overlays;
}

std::optional<TextOverlay> LayerCompositor::beneathText(double ratio)
{
    if (m_layersCarryBackdrop)
        return std::nullopt;
    const QSize size = (QSizeF(m_target.size()) * ratio).toSize();
    if (m_beneath.image.size() != size || m_beneath.image.devicePixelRatio() != ratio) {
        // The backdrop as the view behind paints it over the window's
        // transparent pixels: the same rounded fill, in whole-pixel steps.
        m_beneath.image = QImage(size, QImage::Format_ARGB32_Premultiplied);
        m_beneath.image.setDevicePixelRatio(ratio);
        m_beneath.image.fill(Qt::transparent);
        QPainter painter(&m_beneath.image);
        platform::fillRoundedRect(painter, m_backdropRect, m_backdropRadius, m_backdrop,
                                  QRegion(m_target.rect()));
        m_beneath.rect = QRect(QPoint(), size);
        m_beneath.revision = OverlaySnapshots::newRevision();
    }
    return m_beneath;
}

std::vector<QWidget*> LayerCompositor::widgetsAbove() const
{
    // Widgets are stacked in the order of their parent's children: every
    // later sibling of the target or of one of its ancestors lies above,
    // and the farther ancestors' above the nearer ones': found in this
    // order, they come from the lowest to the highest.
    std::vector<QWidget*> above;
    const QRect area = m_target.rect();
    // Where each ancestor's origin lies in the target, found on the way up
    // rather than by mapping every sibling from its parent.
    QPoint origin;
    for (const QWidget* w = &m_target; !w->isWindow(); w = w->parentWidget()) {
        const QWidget* parent = w->parentWidget();
        origin -= w->pos();
        const QObjectList& siblings = parent->children();
        for (qsizetype i = siblings.indexOf(const_cast<QWidget*>(w)) + 1; i < siblings.size();
             ++i) {
            // Asked in every step: the widget flag, not a cast through the
            // meta-object of every child.
            if (!siblings[i]->isWidgetType())
                continue;
            auto* sibling = static_cast<QWidget*>(siblings[i]);
            if (!sibling->isWindow() && sibling->isVisible() &&
                area.intersects(sibling->geometry().translated(origin)))
                above.push_back(sibling);
        }
    }
    return above;
}

bool LayerCompositor::presentStep(TextLayerCache::Position position, const QRegion& changed,
                                  const TextLayerCache::Viewport& area)
{
    if (!presentsOnWindow(area))
        return false;
    if (!m_layers.covers(position, area))
        return false;
    if (changed.isEmpty())
        return true;
    // The widgets above the text are blended over it where it changed, as
    // Qt's backing store would: a step paints nothing through Qt.
    if (!m_presenter->present(m_layers, position, changed, &m_target,
                              originOnWindow(area.ratio).toPoint(), beneathText(area.ratio),
                              overlaysAbove(area.ratio))) {
        uploadLayersSoon(); // the layers may not be there yet
        return false;
    }
    m_windowAheadOfBackingStore = true;
    watchExposures();
    return true;
}

void LayerCompositor::watchExposures()
{
    if (QWindow* handle = m_target.window()->windowHandle(); handle != m_watchedWindow) {
        if (m_watchedWindow)
            m_watchedWindow->removeEventFilter(this);
        m_watchedWindow = handle;
        if (handle)
            handle->installEventFilter(this);
    }
}

void LayerCompositor::uploadLayersSoon()
{
    // Once this frame is on screen, not in a step: sending them takes a
    // while, and so does drawing the widgets above the text the first time.
    if (!m_presenter || m_uploadPending)
        return;
    m_uploadPending = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_uploadPending = false;
            const TextLayerCache::Viewport area = m_host.layerViewport();
            if (m_presenter && m_layers.isValid() && presentsOnWindow(area)) {
                m_presenter->upload(m_layers, &m_target, beneathText(area.ratio),
                                    overlaysAbove(area.ratio));
                // The window system's copy is the one the steps use.
                if (m_presenter->holds(m_layers))
                    m_layers.dropImages();
            }
        },
        Qt::QueuedConnection);
}

bool LayerCompositor::eventFilter(QObject* watched, QEvent* event)
{
    // An exposed window is refreshed from the backing store, which does not
    // hold what the presenter drew: have the text painted into it first
    // (the exposure's own pass paints what is marked dirty, then copies).
    if (watched == m_watchedWindow && event->type() == QEvent::Expose &&
        m_windowAheadOfBackingStore) {
        m_windowAheadOfBackingStore = false;
        m_target.update();
    }
    return QObject::eventFilter(watched, event);
}

bool LayerCompositor::setBackdrop(const QColor& fill, const QRectF& rect, double radius)
{
    if (fill == m_backdrop && rect == m_backdropRect && radius == m_backdropRadius)
        return false;
    m_backdrop = fill;
    m_backdropRect = rect;
    m_backdropRadius = radius;
    m_beneath = {};
    return true;
}

bool LayerCompositor::backdropCovers(const QRectF& visible) const
{
    if (m_backdropRect.isEmpty() || !m_backdropRect.contains(visible))
        return false;
    const double r = m_backdropRadius;
    const QRectF& b = m_backdropRect;
    for (const QRectF& corner :
         {QRectF(b.left(), b.top(), r, r), QRectF(b.right() - r, b.top(), r, r),
          QRectF(b.left(), b.bottom() - r, r, r), QRectF(b.right() - r, b.bottom() - r, r, r)}) {
        if (r > 0 && corner.intersects(visible))
            return false;
    }
    return true;
}
