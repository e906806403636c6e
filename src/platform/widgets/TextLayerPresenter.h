// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "platform/widgets/TextLayerCache.h"

#include <QImage>
#include <QList>
#include <QPoint>
#include <QRegion>
#include <optional>

class QWidget;

// A widget that lies above the text, as a presenter blends it over the text:
// what the widget paints on its own (premultiplied ARGB32 at the target's
// device pixel ratio, transparent where it paints nothing), where it lies in
// the target's device pixels, and a number that changes whenever the picture
// does.
struct TextOverlay {
    QRect rect;
    QImage image;
    quint64 revision = 0;
};

// Shows a text view's layers on its window without Qt's painting: a window
// system that can keep the layers itself (X11 with RENDER, as pictures on
// the server) copies the right one into the window, and a step of the text
// sends no pixels. The text view decides what to show where; the presenter
// only carries it out. Installed from outside the widget kit, which knows no
// window system.
class TextLayerPresenter {
public:
    virtual ~TextLayerPresenter() = default;

    // Copies the layer of the position's phase, at that position, into the
    // region (the target's device pixels, from its top-left corner, which
    // lies at origin, a whole device pixel of the window) of the
    // target's native window, replacing what is there, or blends it over
    // what lies beneath the text when that is given (layers without the
    // background); then blends the overlays, in their order, over it within
    // the region. The pictures beneath and above are sent to the window
    // system first if they are new; the layers are not, as sending them
    // would hold up the step: false when they are not there yet, or when it
    // could not show the step, and the caller then paints the region itself
    // (and sends the layers later).
    virtual bool present(const TextLayerCache& layers, TextLayerCache::Position position,
                         const QRegion& region, QWidget* target, QPoint origin,
                         const std::optional<TextOverlay>& beneath,
                         const QList<TextOverlay>& overlays) = 0;
    // Sends the layers drawn since they were last sent, and the pictures
    // beneath and above the text that are new, ahead of the steps that will
    // need them, and learns what it needs of the target's window.
    virtual void upload(const TextLayerCache& layers, QWidget* target,
                        const std::optional<TextOverlay>& beneath,
                        const QList<TextOverlay>& overlays) = 0;
    // The window system's copies are not needed for now.
    virtual void release() = 0;

    // Layers drawn straight into the window system, strip by strip, so that
    // the app holds none of them: begin says whether it takes layers of this
    // size and number of phases (making room for them), each strip is sent
    // as it is drawn, and end marks the drawing they hold. One that takes
    // none leaves the app to draw and keep them, and to send them later.
    virtual bool beginLayers(QWidget* /*target*/, QSize /*size*/, int /*phases*/) { return false; }
    virtual void sendRows(int /*phase*/, int /*top*/, const TextLayerCache::DrawnRows& /*rows*/) {}
    // Moves the rows of every layer it holds up by so many (down, if
    // negative), before the rows that moved in are sent.
    virtual void shiftLayers(int /*rows*/) {}
    virtual void endLayers(const TextLayerCache& /*layers*/) {}
    // Whether the window system holds every drawn layer, so that the app
    // may give its own copy back.
    virtual bool holds(const TextLayerCache& /*layers*/) const { return false; }
};
