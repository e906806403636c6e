// SPDX-License-Identifier: GPL-3.0-or-later

// Run by text_layers_on_server.sh under Xvfb: the prompter's text view
// showing its layers through the X server's RENDER pictures must give the
// window the pixels that Qt's own painting gives it, at the device pixel
// ratio Qt runs at (QT_SCALE_FACTOR) and at the panel size given as
// QUILLORA_PANEL_SIZE=WIDTHxHEIGHT (in device pixels; the default size
// without it).
#include "app/App.h"
#include "app/KeyPanel.h"
#include "platform/widgets/ScrollView.h"
#include "platform/widgets/TextView.h"
#include "platform/widgets/Views.h"
#include "platform/x11/ServerTextLayers.h"
#include "support/Sandbox.h"
#include "support/Scripts.h"

#include <QApplication>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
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
    ASSERT_TRUE(QTest::qWaitForWindowExposed(app->panel));
    TextView* text = app->tv;
    ASSERT_NE(text->layerPresenter(), nullptr) << "Xvfb has RENDER";
    const double ratio = app->panel->devicePixelRatioF();
    if (const QByteArray size = qgetenv("QUILLORA_PANEL_SIZE"); !size.isEmpty()) {
        const QList<QByteArray> sides = size.split('x');
        ASSERT_EQ(sides.size(), 2) << size.constData();
        const QSize wanted(int(sides[0].toInt() / ratio), int(sides[1].toInt() / ratio));
        app->panel->move(0, 0);
        app->panel->resize(wanted);
        for (int i = 0; i < 200 && app->panel->size() != wanted; ++i)
            QTest::qWait(10);
        ASSERT_EQ(app->panel->size(), wanted) << "the window manager let the panel grow";
    }
    settle();
    std::printf("panel %dx%d at ratio %g\n", int(app->panel->width() * ratio),
                int(app->panel->height() * ratio), ratio);
    const auto window = xcb_window_t(app->panel->winId());
    // Shown, the bar keeps the text off the background's rounded corners and
    // the layers carry the background: the server copies them. Hidden, they
    // do not, and the server blends them over the background as Qt does.
    for (const bool barShown : {true, false}) {
        if (!barShown)
            app->toggleBar();
        settle();
        ASSERT_TRUE(text->presentsLayersOnWindow());
        const char* const bar = barShown ? "bar shown" : "bar hidden";
        // In the window's device pixels.
        const auto pixels = [ratio](const QRect& r) {
            return QRect(QPoint(int(r.x() * ratio), int(r.y() * ratio)),
                         QSize(int(r.width() * ratio), int(r.height() * ratio)));
        };
        const QRect area =
            pixels(QRect(text->viewport()->mapTo(app->panel, QPoint()), text->viewport()->size()));
        ASSERT_TRUE(app->counter->isVisible());
        const QRect counter =
            pixels(QRect(app->counter->mapTo(app->panel, QPoint()), app->counter->size()))
                .translated(-area.topLeft()) &
            QRect(QPoint(), area.size());
        ASSERT_FALSE(counter.isEmpty());

        // Whole, quarter and in-between positions, near the top and far down.
        for (const double offset : {3.0, 12.25, 12.5, 40.75, 300.6, 1234.1}) {
            // Come to the offset in quarter-pixel steps, as playback does:
            // the last steps are the server's alone.
            app->scrollTo(offset - 2);
            settle();
            const QImage start = windowPixels(window, area);
            for (int k = 1; k <= 8; ++k) {
                app->scrollTo(offset - 2 + k * 0.25);
                settle();
            }
            app->scrollTo(offset);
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
