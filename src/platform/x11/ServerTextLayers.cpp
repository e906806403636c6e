// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/x11/ServerTextLayers.h"

#include "platform/x11/X11.h"

#include <QWidget>
#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>
#include <xcb/render.h>

namespace platform {

namespace {

template <typename T> using Reply = std::unique_ptr<T, decltype(&std::free)>;

template <typename T> Reply<T> owned(T* reply)
{
    return Reply<T>(reply, &std::free);
}

// The picture format of a visual, or none.
xcb_render_pictformat_t formatOfVisual(const xcb_render_query_pict_formats_reply_t* formats,
                                       xcb_visualid_t visual)
{
    for (auto screen = xcb_render_query_pict_formats_screens_iterator(formats); screen.rem;
         xcb_render_pictscreen_next(&screen)) {
        for (auto depth = xcb_render_pictscreen_depths_iterator(screen.data); depth.rem;
             xcb_render_pictdepth_next(&depth)) {
            for (auto v = xcb_render_pictdepth_visuals_iterator(depth.data); v.rem;
                 xcb_render_pictvisual_next(&v)) {
                if (v.data->visual == visual)
                    return v.data->format;
            }
        }
    }
    return XCB_NONE;
}

// The standard ARGB32 format: QImage's premultiplied ARGB32 as it lies in
// memory on a little-endian machine.
xcb_render_pictformat_t argb32Format(const xcb_render_query_pict_formats_reply_t* formats)
{
    for (auto f = xcb_render_query_pict_formats_formats_iterator(formats); f.rem;
         xcb_render_pictforminfo_next(&f)) {
        const xcb_render_pictforminfo_t& info = *f.data;
        const xcb_render_directformat_t& d = info.direct;
        if (info.type == XCB_RENDER_PICT_TYPE_DIRECT && info.depth == 32 && d.alpha_shift == 24 &&
            d.alpha_mask == 0xff && d.red_shift == 16 && d.red_mask == 0xff && d.green_shift == 8 &&
            d.green_mask == 0xff && d.blue_shift == 0 && d.blue_mask == 0xff)
            return info.id;
    }
    return XCB_NONE;
}

// A resource made on the server, freed there when its owner goes. Qt may
// have closed its connection first, at the very end: the server has freed
// it then already.
template <xcb_void_cookie_t (*Free)(xcb_connection_t*, uint32_t)> class ServerId {
public:
    ServerId() = default;
    ServerId(xcb_connection_t* connection, uint32_t id) : m_connection(connection), m_id(id) {}
    ~ServerId() { reset(); }
    ServerId(ServerId&& other) noexcept
        : m_connection(std::exchange(other.m_connection, nullptr)),
          m_id(std::exchange(other.m_id, XCB_NONE))
    {
    }
    ServerId& operator=(ServerId&& other) noexcept
    {
        if (this != &other) {
            reset();
            m_connection = std::exchange(other.m_connection, nullptr);
            m_id = std::exchange(other.m_id, XCB_NONE);
        }
        return *this;
    }
    ServerId(const ServerId&) = delete;
    ServerId& operator=(const ServerId&) = delete;

    uint32_t id() const { return m_id; }
    void reset()
    {
        if (m_id != XCB_NONE && m_connection && x11::connection() == m_connection)
            Free(m_connection, m_id);
        m_connection = nullptr;
        m_id = XCB_NONE;
    }

private:
    xcb_connection_t* m_connection = nullptr;
    uint32_t m_id = XCB_NONE;
};

using OwnedGc = ServerId<&xcb_free_gc>;

// A RENDER picture and the pixmap it draws on, made and freed together
// (the picture first); a picture of a window owns the picture only.
class ServerPicture {
public:
    ServerPicture() = default;
    // A new pixmap of a size on the server, in a format.
    static ServerPicture ofNewPixmap(xcb_connection_t* connection, QSize size,
                                     xcb_render_pictformat_t format)
    {
        const xcb_pixmap_t pixmap = xcb_generate_id(connection);
        xcb_create_pixmap(connection, 32, pixmap, x11::rootWindow(connection),
                          uint16_t(size.width()), uint16_t(size.height()));
        ServerPicture made;
        made.m_pixmap = Pixmap(connection, pixmap);
        made.m_picture = makePicture(connection, pixmap, format);
        return made;
    }
    // A picture of a window in the format of its visual.
    static ServerPicture ofWindow(xcb_connection_t* connection, xcb_window_t window,
                                  xcb_render_pictformat_t format)
    {
        ServerPicture made;
        made.m_picture = makePicture(connection, window, format);
        return made;
    }

    xcb_pixmap_t pixmap() const { return m_pixmap.id(); }
    xcb_render_picture_t picture() const { return m_picture.id(); }
    explicit operator bool() const { return picture() != XCB_NONE; }

private:
    using Pixmap = ServerId<&xcb_free_pixmap>;
    using Picture = ServerId<&xcb_render_free_picture>;

    static Picture makePicture(xcb_connection_t* connection, xcb_drawable_t drawable,
                               xcb_render_pictformat_t format)
    {
        const xcb_render_picture_t picture = xcb_generate_id(connection);
        xcb_render_create_picture(connection, picture, drawable, format, 0, nullptr);
        return Picture(connection, picture);
    }

    // Declared first, freed last: the picture goes before its pixmap.
    Pixmap m_pixmap;
    Picture m_picture;
};

class ServerLayers : public TextLayerPresenter {
public:
    ServerLayers(xcb_connection_t* connection, Reply<xcb_render_query_pict_formats_reply_t> formats,
                 xcb_render_pictformat_t argb32)
        : m_connection(connection), m_formats(std::move(formats)), m_argb32(argb32)
    {
    }
    ~ServerLayers() override
    {
        // Qt may have closed its connection first, at the very end.
        if (x11::connection() != m_connection)
            return;
        release();
        m_windowPicture = {};
        xcb_flush(m_connection);
    }

    bool present(const TextLayerCache& layers, TextLayerCache::Position position,
                 const QRegion& region, QWidget* target, QPoint origin,
                 const std::optional<TextOverlay>& beneath,
                 const QList<TextOverlay>& overlays) override
    {
        const auto window = xcb_window_t(target->window()->internalWinId());
        if (!window || !isOnServer(layers, position.phase) || !pictureForWindow(window))
            return false;
        keepOverlays(beneath, overlays);
        const xcb_render_picture_t underlay = beneath ? overlayPicture(*beneath) : XCB_NONE;
        if (beneath && !underlay)
            return false;
        // The view checked that its device pixels align with the window's.
        const QPoint source = layers.sourceOffset(position).toPoint();
        const xcb_render_picture_t layer = m_layers[size_t(position.phase)].picture();
        // Sent in one batch, the server takes all of it before it shows the
        // window again: no frame lacks the background or the overlays.
        for (const QRect& r : region) {
            if (underlay)
                composite(XCB_RENDER_PICT_OP_SRC, underlay, r.topLeft() - beneath->rect.topLeft(),
                          r.translated(origin));
            composite(underlay ? XCB_RENDER_PICT_OP_OVER : XCB_RENDER_PICT_OP_SRC, layer,
                      r.topLeft() + source, r.translated(origin));
        }
        for (const TextOverlay& overlay : overlays) {
            const xcb_render_picture_t picture = overlayPicture(overlay);
            if (!picture)
                continue;
            for (const QRect& r : region.intersected(overlay.rect))
                composite(XCB_RENDER_PICT_OP_OVER, picture, r.topLeft() - overlay.rect.topLeft(),
                          r.translated(origin));
        }
        xcb_flush(m_connection);
        return true;
    }

    void upload(const TextLayerCache& layers, QWidget* target,
                const std::optional<TextOverlay>& beneath,
                const QList<TextOverlay>& overlays) override
    {
        if (const auto window = xcb_window_t(target->window()->internalWinId()))
            pictureForWindow(window); // asks the server for the window's visual
        if (layers.holdsImages() && makeRoom(layers.layerSize(), layers.phases())) {
            for (int phase = 0; phase < layers.phases(); ++phase)
                upload(layers, phase);
        }
        keepOverlays(beneath, overlays);
        if (beneath)
            overlayPicture(*beneath);
        for (const TextOverlay& overlay : overlays)
            overlayPicture(overlay);
        xcb_flush(m_connection);
    }

    bool beginLayers(QWidget* target, QSize size, int phases) override
    {
        const auto window = xcb_window_t(target->window()->internalWinId());
        return window && pictureForWindow(window) && makeRoom(size, phases);
    }

    void sendRows(int phase, int top, const TextLayerCache::DrawnRows& rows) override
    {
        if (phase < m_phases)
            putDrawnRows(m_layers[size_t(phase)].pixmap(), rows, top);
    }

    void shiftLayers(int rows) override
    {
        // The server copies within a pixmap as if through a copy of it.
        const int kept = m_size.height() - std::abs(rows);
        for (int phase = 0; phase < m_phases && kept > 0; ++phase) {
            const xcb_pixmap_t pixmap = m_layers[size_t(phase)].pixmap();
            xcb_copy_area(m_connection, pixmap, pixmap, m_gc.id(), 0, int16_t(rows > 0 ? rows : 0),
                          0, int16_t(rows > 0 ? 0 : -rows), uint16_t(m_size.width()),
                          uint16_t(kept));
        }
    }

    void endLayers(const TextLayerCache& layers) override
    {
        for (int phase = 0; phase < layers.phases() && phase < m_phases; ++phase)
            m_uploadedRenders[size_t(phase)] = layers.renders();
        xcb_flush(m_connection);
    }

    bool holds(const TextLayerCache& layers) const override
    {
        if (layers.phases() == 0)
            return false;
        for (int phase = 0; phase < layers.phases(); ++phase)
            if (!isOnServer(layers, phase))
                return false;
        return true;
    }

    void release() override
    {
        for (ServerPicture& layer : m_layers)
            layer = {};
        keepOverlays(std::nullopt, {});
        m_gc = {};
        m_size = QSize();
        m_phases = 0;
        m_uploadedRenders.fill(-1);
    }

private:
    // A picture of the window in the format of its visual.
    bool pictureForWindow(xcb_window_t window)
    {
        if (window == m_window)
            return bool(m_windowPicture);
        m_window = window;
        m_windowPicture = {};
        const auto attributes = owned(xcb_get_window_attributes_reply(
            m_connection, xcb_get_window_attributes(m_connection, window), nullptr));
        if (!attributes)
            return false;
        const xcb_render_pictformat_t format = formatOfVisual(m_formats.get(), attributes->visual);
        if (!format)
            return false;
        m_windowPicture = ServerPicture::ofWindow(m_connection, window, format);
        return true;
    }

    // Composites from a point of a picture into a rectangle of the window.
    void composite(uint8_t op, xcb_render_picture_t picture, QPoint from, const QRect& to)
    {
        xcb_render_composite(m_connection, op, picture, XCB_NONE, m_windowPicture.picture(),
                             int16_t(from.x()), int16_t(from.y()), 0, 0, int16_t(to.x()),
                             int16_t(to.y()), uint16_t(to.width()), uint16_t(to.height()));
    }

    // A size a pixmap can have.
    static bool fitsServer(QSize size)
    {
        return !size.isEmpty() && size.width() <= 32767 && size.height() <= 32767;
    }

    // A new ARGB32 pixmap on the server and its picture.
    ServerPicture createPicture(QSize size)
    {
        return ServerPicture::ofNewPixmap(m_connection, size, m_argb32);
    }

    // Whether the server holds a layer as it was last drawn.
    bool isOnServer(const TextLayerCache& layers, int phase) const
    {
        return phase < m_phases && layers.renders() == m_uploadedRenders[size_t(phase)] &&
               layers.layerSize() == m_size;
    }

    // Pixmaps for layers of a size and number of phases, and no more: the
    // server's memory for them is what the app's would be.
    bool makeRoom(QSize size, int phases)
    {
        if (!fitsServer(size) || phases < 1 || phases > TextLayerCache::kPhases)
            return false;
        if (size == m_size && phases == m_phases)
            return true;
        release();
        for (size_t i = 0; i < size_t(phases); ++i)
            m_layers[i] = createPicture(size);
        const xcb_gcontext_t gc = xcb_generate_id(m_connection);
        // A copy within a pixmap never exposes anything: without this the
        // server answers every shift of the layers with an event to read.
        const uint32_t noExposures = 0;
        xcb_create_gc(m_connection, gc, m_layers[0].pixmap(), XCB_GC_GRAPHICS_EXPOSURES,
                      &noExposures);
        m_gc = OwnedGc(m_connection, gc);
        m_size = size;
        m_phases = phases;
        return true;
    }

    // Sends a layer the app holds to the server if it was drawn since it was
    // last sent.
    void upload(const TextLayerCache& layers, int phase)
    {
        if (isOnServer(layers, phase) || layers.layer(phase).size() != m_size)
            return;
        putDrawnRows(m_layers[size_t(phase)].pixmap(), layers.drawnLayer(phase), 0);
        m_uploadedRenders[size_t(phase)] = layers.renders();
    }

    // Sends rows of a layer into the pixmap from a row down: the fill as one
    // rectangle, then each run of rows that hold ink. Much of a layer is
    // fill (the space between lines and paragraphs, the margins), which then
    // costs no pixels on the wire. A run goes as whole rows, unless its ink
    // takes less than half of them: copying it out then costs less than
    // sending the rest.
    void putDrawnRows(xcb_pixmap_t pixmap, const TextLayerCache::DrawnRows& rows, int top)
    {
        const QImage& image = rows.pixels;
        const uint32_t fill = rows.fill; // a depth-32 pixel is the premultiplied ARGB value
        xcb_change_gc(m_connection, m_gc.id(), XCB_GC_FOREGROUND, &fill);
        const xcb_rectangle_t all{0, int16_t(top), uint16_t(image.width()),
                                  uint16_t(image.height())};
        xcb_poly_fill_rectangle(m_connection, pixmap, m_gc.id(), 1, &all);
        TextLayerCache::findInkRuns(rows.ink, m_inkRuns);
        for (const TextLayerCache::InkRun& run : m_inkRuns) {
            const bool narrow = 2 * (run.span.right - run.span.left) <= image.width();
            const int left = narrow ? run.span.left : 0;
            const int width = narrow ? run.span.right - run.span.left : image.width();
            putImage(pixmap, image, QRect(left, run.first, width, run.end - run.first),
                     QPoint(left, top + run.first));
        }
    }

    // Sends an image into the drawable, in as many rows per request as the
    // server takes.
    void putImage(xcb_drawable_t drawable, const QImage& image)
    {
        putImage(drawable, image, image.rect(), QPoint());
    }
    // Sends a rectangle of an image to a point of the drawable. A request
    // carries whole rows of its width: a narrower rectangle is copied out.
    void putImage(xcb_drawable_t drawable, const QImage& image, const QRect& source, QPoint to)
    {
        const uint32_t stride = uint32_t(source.width()) * 4;
        const uint32_t maximumBytes = xcb_get_maximum_request_length(m_connection) * 4 - 64;
        const int rowsPerRequest = int(std::max<uint32_t>(1, maximumBytes / stride));
        const bool wholeRows = source.width() == image.width();
        for (int y = 0; y < source.height(); y += rowsPerRequest) {
            const int rows = std::min(rowsPerRequest, source.height() - y);
            const uchar* data = image.constScanLine(source.y() + y);
            if (!wholeRows) {
                m_rowsOut.resize(size_t(stride) * size_t(rows));
                for (int row = 0; row < rows; ++row)
                    std::memcpy(m_rowsOut.data() + size_t(row) * stride,
                                image.constScanLine(source.y() + y + row) +
                                    ptrdiff_t(source.x()) * 4,
                                stride);
                data = m_rowsOut.data();
            }
            xcb_put_image(m_connection, XCB_IMAGE_FORMAT_Z_PIXMAP, drawable, m_gc.id(),
                          uint16_t(source.width()), uint16_t(rows), int16_t(to.x()),
                          int16_t(to.y() + y), 0, 32, stride * uint32_t(rows), data);
        }
    }

    // The server's copy of an overlay, sent if it is new; none for one the
    // server cannot take.
    xcb_render_picture_t overlayPicture(const TextOverlay& overlay)
    {
        for (const ServerOverlay& kept : m_overlays)
            if (kept.revision == overlay.revision)
                return kept.picture.picture();
        const QImage& image = overlay.image;
        if (!m_gc.id() || image.format() != QImage::Format_ARGB32_Premultiplied ||
            !fitsServer(image.size()))
            return XCB_NONE;
        ServerOverlay kept{overlay.revision, createPicture(image.size())};
        putImage(kept.picture.pixmap(), image);
        m_overlays.push_back(std::move(kept));
        return m_overlays.back().picture.picture();
    }

    // Frees the server's copies of pictures that are none of these.
    void keepOverlays(const std::optional<TextOverlay>& beneath, const QList<TextOverlay>& overlays)
    {
        std::erase_if(m_overlays, [&](const ServerOverlay& kept) {
            if ((beneath && beneath->revision == kept.revision) ||
                std::ranges::any_of(overlays, [&](const TextOverlay& overlay) {
                    return overlay.revision == kept.revision;
                }))
                return false;
            return true; // its picture frees what it made
        });
    }

    xcb_connection_t* m_connection;
    Reply<xcb_render_query_pict_formats_reply_t> m_formats;
    xcb_render_pictformat_t m_argb32;
    xcb_window_t m_window = XCB_NONE;
    ServerPicture m_windowPicture;
    std::array<ServerPicture, TextLayerCache::kPhases> m_layers;
    OwnedGc m_gc;
    QSize m_size;
    int m_phases = 0;
    struct ServerOverlay {
        quint64 revision;
        ServerPicture picture;
    };
    std::vector<ServerOverlay> m_overlays;
    std::vector<uchar> m_rowsOut;                  // rows of a narrower rectangle, on their way out
    std::vector<TextLayerCache::InkRun> m_inkRuns; // a strip's, on their way out
    // For each layer, the drawing of the cache it holds.
    std::array<int, TextLayerCache::kPhases> m_uploadedRenders{-1, -1, -1, -1};
};

} // namespace

std::unique_ptr<TextLayerPresenter> serverTextLayers()
{
    xcb_connection_t* connection = x11::connection();
    if (!connection)
        return nullptr;
    // The layers' bytes go to the server as they lie in memory.
    if (xcb_get_setup(connection)->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST ||
        QSysInfo::ByteOrder != QSysInfo::LittleEndian)
        return nullptr;
    const xcb_query_extension_reply_t* render = xcb_get_extension_data(connection, &xcb_render_id);
    if (!render || !render->present)
        return nullptr;
    const auto version = owned(xcb_render_query_version_reply(
        connection, xcb_render_query_version(connection, 0, 11), nullptr));
    if (!version)
        return nullptr;
    auto formats = owned(xcb_render_query_pict_formats_reply(
        connection, xcb_render_query_pict_formats(connection), nullptr));
    if (!formats)
        return nullptr;
    const xcb_render_pictformat_t argb32 = argb32Format(formats.get());
    if (!argb32)
        return nullptr;
    return std::make_unique<ServerLayers>(connection, std::move(formats), argb32);
}

} // namespace platform
