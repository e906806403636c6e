// SPDX-License-Identifier: GPL-3.0-or-later

// Run by text_layers_on_server.sh under Xvfb: the prompter's text view
// showing its layers through the X server's RENDER pictures must give the
// window the pixels that Qt's own painting gives it, at the device pixel
// ratio Qt runs at (QT_SCALE_FACTOR) and at the panel size given as
// QUILLORA_PANEL_SIZE=WIDTHxHEIGHT (in device pixels; the default size
// without it). It also checks that the layers give back on the server
// whatever they made there.
#include "app/App.h"
#include "platform/widgets/ScrollView.h"
#include "platform/widgets/TextView.h"
#include "platform/widgets/Views.h"
#include "platform/x11/ServerTextLayers.h"
#include "support/Sandbox.h"
#include "support/Scripts.h"
#include "ui/PrompterWindow.h"

#include <QApplication>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <string>
#include <xcb/res.h>
#include <xcb/xcb.h>

namespace {

xcb_connection_t* connection()
{
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

// The window's pixels in a rectangle as the server holds them, after every
// request sent so far has been carried out.
QImage windowPixels(xcb_window_t window, const QRect& rect)
{
    xcb_connection_t* c = connection();
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr)); // a round trip
    xcb_get_image_reply_t* reply = xcb_get_image_reply(
        c,
        xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, window, int16_t(rect.x()), int16_t(rect.y()),
                      uint16_t(rect.width()), uint16_t(rect.height()), ~0u),
        nullptr);
    if (!reply)
        return {};
    const QImage image(xcb_get_image_data(reply), rect.width(), rect.height(),
                       QImage::Format_ARGB32);
    QImage copy = image.copy();
    std::free(reply);
    return copy;
}

// The largest difference of any byte between two images of one size.
int largestDifference(const QImage& a, const QImage& b)
{
    int largest = 0;
    for (int y = 0; y < a.height(); ++y) {
        const uchar* p = a.constScanLine(y);
        const uchar* q = b.constScanLine(y);
        for (qsizetype x = 0; x < a.bytesPerLine(); ++x)
            largest = std::max(largest, std::abs(int(p[x]) - int(q[x])));
    }
    return largest;
}

// The image with a rectangle of it blanked.
QImage withoutRect(QImage image, const QRect& rect)
{
    QPainter painter(&image);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(rect, Qt::black);
    painter.end();
    return image;
}

// How many pixmaps, RENDER pictures and graphics contexts this client holds
// on the server, after every request sent so far has been carried out.
struct Held {
    int pixmaps = 0;
    int pictures = 0;
    int gcs = 0;
    bool operator==(const Held&) const = default;
};

std::string atomName(xcb_connection_t* c, xcb_atom_t atom)
{
    xcb_get_atom_name_reply_t* reply =
        xcb_get_atom_name_reply(c, xcb_get_atom_name(c, atom), nullptr);
    if (!reply)
        return {};
    std::string name(xcb_get_atom_name_name(reply), size_t(xcb_get_atom_name_name_length(reply)));
    std::free(reply);
    return name;
}

// Of the client that owns the window (any of its resources names it).
Held heldBy(xcb_window_t window)
{
    xcb_connection_t* c = connection();
    xcb_res_query_client_resources_reply_t* reply =
        xcb_res_query_client_resources_reply(c, xcb_res_query_client_resources(c, window), nullptr);
    Held held;
    if (!reply)
        return held;
    for (auto type = xcb_res_query_client_resources_types_iterator(reply); type.rem;
         xcb_res_type_next(&type)) {
        const std::string name = atomName(c, type.data->resource_type);
        const int count = int(type.data->count);
        if (name == "PIXMAP")
            held.pixmaps = count;
        else if (name == "PICTURE")
            held.pictures = count;
        else if (name == "GC")
            held.gcs = count;
    }
    std::free(reply);
    return held;
}

void PrintTo(const Held& held, std::ostream* out)
{
    *out << held.pixmaps << " pixmaps, " << held.pictures << " pictures, " << held.gcs << " GCs";
}

void settle()
{
    for (int i = 0; i < 3; ++i) {
        QApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
        QApplication::processEvents();
    }
}

class LayerPixels : public Sandbox {};

} // namespace

TEST_F(LayerPixels, TheServerShowsWhatQtPaints)
{
    ASSERT_NE(connection(), nullptr) << "runs on X11 only";
    // Near the length limit the counter shows over the foot of the text, and
    // the server blends it there.
    writeFile(scriptPath(), longScript(150).left(4600).toUtf8());
    const auto app = launch();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(app->window()));
    TextView* text = app->playback().scrollView()->textView();
    ASSERT_NE(text->layerPresenter(), nullptr) << "Xvfb has RENDER";
    const double ratio = app->window()->devicePixelRatioF();
    if (const QByteArray size = qgetenv("QUILLORA_PANEL_SIZE"); !size.isEmpty()) {
        const QList<QByteArray> sides = size.split('x');
        ASSERT_EQ(sides.size(), 2) << size.constData();
        const QSize wanted(int(sides[0].toInt() / ratio), int(sides[1].toInt() / ratio));
        app->window()->move(0, 0);
        app->window()->resize(wanted);
        ASSERT_TRUE(QTest::qWaitFor([&] { return app->window()->size() == wanted; }, 2000))
            << "the window manager let the panel grow";
    }
    settle();
    std::printf("panel %dx%d at ratio %g\n", int(app->window()->width() * ratio),
                int(app->window()->height() * ratio), ratio);
    const auto window = xcb_window_t(app->window()->winId());
    // Shown, the bar keeps the text off the background's rounded corners and
    // the layers carry the background: the server copies them. Hidden, they
    // do not, and the server blends them over the background as Qt does.
    for (const bool barShown : {true, false}) {
        if (!barShown)
            app->controlBar().toggleBar();
        settle();
        ASSERT_TRUE(text->presentsLayersOnWindow());
        const char* const bar = barShown ? "bar shown" : "bar hidden";
        // In the window's device pixels.
        const auto pixels = [ratio](const QRect& r) {
            return QRect(QPoint(int(r.x() * ratio), int(r.y() * ratio)),
                         QSize(int(r.width() * ratio), int(r.height() * ratio)));
        };
        const QRect area = pixels(
            QRect(text->viewport()->mapTo(app->window(), QPoint()), text->viewport()->size()));
        ASSERT_TRUE(app->editMode().counter()->isVisible());
        const QRect counter =
            pixels(QRect(app->editMode().counter()->mapTo(app->window(), QPoint()),
                         app->editMode().counter()->size()))
                .translated(-area.topLeft()) &
            QRect(QPoint(), area.size());
        ASSERT_FALSE(counter.isEmpty());

        // Whole, quarter and in-between positions, near the top and far down.
        for (const double offset : {3.0, 12.25, 12.5, 40.75, 300.6, 1234.1}) {
            // Far down, come from far enough above that the layers move on
            // the way, taking in the rows drawn ahead in the steps before
            // (a line or so of one phase at a step).
            if (const double above = 300 / ratio; offset - 2 > above) {
                app->playback().scrollTo(offset - 2 - above);
                settle();
                for (int k = 1; k <= 48; ++k) {
                    app->playback().scrollTo(offset - 2 - above + k * 0.25);
                    settle();
                }
            }
            // Come to the offset in quarter-pixel steps, as playback does:
            // the last steps are the server's alone.
            app->playback().scrollTo(offset - 2);
            settle();
            const QImage start = windowPixels(window, area);
            for (int k = 1; k <= 8; ++k) {
                app->playback().scrollTo(offset - 2 + k * 0.25);
                settle();
            }
            app->playback().scrollTo(offset);
            settle();
            const QImage server = windowPixels(window, area);
            ASSERT_FALSE(server.isNull());
            EXPECT_GT(largestDifference(start, server), 0)
                << bar << ": the text moved, offset " << offset;

            // The same offset painted by Qt alone, into its backing store
            // and then sent to the window.
            text->setLayerPresenter(nullptr);
            text->viewport()->repaint();
            settle();
            const QImage qt = windowPixels(window, area);
            // A copy gives the same pixels; where both blend (the counter,
            // and the text over the background with the bar hidden), they
            // may round apart by one.
            EXPECT_LE(largestDifference(server.copy(counter), qt.copy(counter)), 1)
                << bar << ", offset " << offset;
            EXPECT_LE(largestDifference(withoutRect(server, counter), withoutRect(qt, counter)),
                      barShown ? 0 : 1)
                << bar << ", offset " << offset;
            text->setLayerPresenter(platform::serverTextLayers());
            settle();
        }
    }
}

TEST_F(LayerPixels, TheServerGivesBackWhatTheLayersMadeThere)
{
    ASSERT_NE(connection(), nullptr) << "runs on X11 only";
    writeFile(scriptPath(), longScript(150).left(4600).toUtf8());
    const auto app = launch();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(app->window()));
    TextView* text = app->playback().scrollView()->textView();
    const auto window = xcb_window_t(app->window()->winId());
    text->setLayerPresenter(nullptr);
    settle();
    const Held before = heldBy(window);

    // The layers, the window's picture, the graphics context and the
    // pictures of the widgets above the text (the counter) are made as the
    // text moves; editing gives back all but the window's picture, and a
    // presenter that goes gives back everything. Twice, so that the
    // second presenter finds nothing left of the first.
    for (int round = 0; round < 2; ++round) {
        text->setLayerPresenter(platform::serverTextLayers());
        settle();
        ASSERT_TRUE(text->presentsLayersOnWindow());
        for (const double offset : {3.0, 3.25, 40.5, 300.75, 301.0}) {
            app->playback().scrollTo(offset);
            settle();
        }
        const Held shown = heldBy(window);
        EXPECT_GT(shown.pixmaps, before.pixmaps) << "round " << round << ": the layers are there";
        EXPECT_GT(shown.pictures, before.pictures) << "round " << round;
        EXPECT_EQ(shown.gcs, before.gcs + 1) << "round " << round << ": one for the layers";

        text->setReadOnly(false);
        settle();
        EXPECT_EQ(heldBy(window), (Held{before.pixmaps, before.pictures + 1, before.gcs}))
            << "round " << round << ": editing keeps only the window's picture";
        text->setReadOnly(true);
        for (const double offset : {10.0, 10.25}) {
            app->playback().scrollTo(offset);
            settle();
        }
        EXPECT_GT(heldBy(window).pixmaps, before.pixmaps) << "round " << round << ": made again";

        text->setLayerPresenter(nullptr);
        settle();
        EXPECT_EQ(heldBy(window), before) << "round " << round;
    }
}
