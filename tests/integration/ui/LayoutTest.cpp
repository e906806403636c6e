// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/App.h"
#include "platform/widgets/Geometry.h"
#include "platform/widgets/ScrollView.h"
#include "platform/widgets/Views.h"
#include "support/Sandbox.h"
#include "ui/MiniMap.h"
#include "ui/PrompterWindow.h"

#include <QDir>
#include <QImage>
#include <QTest>

class LayoutTest : public Sandbox {};

TEST_F(LayoutTest, ThePanelIsLaidOutAtLaunchAndOnEveryResize)
{
    const auto app = launch();
    EXPECT_EQ(platform::frame(app->playback().scrollView()), QRectF(0, 104, 706, 334));
    EXPECT_EQ(platform::frame(app->miniMap()), QRectF(712, 112, 40, 318));
    EXPECT_EQ(platform::frame(app->editMode().counter()), QRectF(24, 110, 190, 18));
    const QRectF banner = platform::frame(app->clickThroughBanner());
    EXPECT_EQ(banner.y(), 434);
    EXPECT_EQ(banner.height(), 22);
    EXPECT_NEAR(banner.center().x(), 380, 0.5);
    EXPECT_GT(banner.width(), 100);
    // In Qt's top-down terms the text area starts 22 points below the top.
    EXPECT_EQ(app->playback().scrollView()->geometry(), QRect(0, 22, 706, 334));

    app->window()->resize(600, 150);
    EXPECT_EQ(platform::frame(app->playback().scrollView()), QRectF(0, 104, 546, 24));
    EXPECT_EQ(platform::frame(app->miniMap()), QRectF(552, 112, 40, 40));
    EXPECT_EQ(platform::frame(app->controlBar().view()), QRectF(0, 0, 600, 104));

    app->window()->resize(600, 100);
    EXPECT_EQ(platform::frame(app->playback().scrollView()), QRectF(0, 104, 546, -26))
        << "passed on as computed";
    EXPECT_EQ(app->playback().scrollView()->height(), 0) << "Qt gets no negative height";
}

TEST_F(LayoutTest, TogglingTheBarTwiceRestoresTheLayout)
{
    const auto app = launch();
    const QRectF scroll = platform::frame(app->playback().scrollView());
    app->controlBar().toggleBar();
    EXPECT_TRUE(app->controlBar().view()->isHidden());
    EXPECT_EQ(platform::frame(app->playback().scrollView()), QRectF(0, 0, 706, 438));
    EXPECT_EQ(platform::frame(app->controlBar().view()), QRectF(0, 0, 760, 104));
    app->controlBar().toggleBar();
    EXPECT_FALSE(app->controlBar().view()->isHidden());
    EXPECT_EQ(platform::frame(app->playback().scrollView()), scroll);
}

TEST_F(LayoutTest, ANoticeWrapsWithinTheTextAreaOfANarrowPanel)
{
    // The longest reason, for the script and the settings both.
    QDir().mkpath(scriptPath());
    QDir().mkpath(settingsPath());
    const auto app = launch();
    ASSERT_FALSE(app->saveNotice()->isHidden());
    for (const int width : {760, 400, 300}) {
        app->window()->resize(width, 460);
        const QRectF notice = platform::frame(app->saveNotice());
        const QRectF mini = platform::frame(app->miniMap());
        EXPECT_GE(notice.left(), 0) << width;
        EXPECT_LE(notice.right(), mini.left()) << width << ": never under the map";
        EXPECT_GE(notice.height(), app->saveNotice()->heightForWidth(int(notice.width())))
            << width << ": every wrapped line shows";
        EXPECT_FALSE(notice.intersects(platform::frame(app->clickThroughBanner()))) << width;
    }
    EXPECT_GE(platform::frame(app->saveNotice()).height(),
              4 * QFontMetricsF(app->saveNotice()->font()).lineSpacing())
        << "two lines that wrap at 300 points";
}

TEST_F(LayoutTest, TheLimitLinkHasABackdropToReadOverTheScript)
{
    writeFile(scriptPath(), QByteArray(5000, 'x'));
    const auto app = launch();
    ASSERT_FALSE(app->editMode().moreButton()->isHidden());
    QImage image(app->editMode().moreButton()->size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white); // the brightest script behind it
    app->editMode().moreButton()->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    // Just left of the title, inside the backdrop: darker than the script.
    const QFontMetrics metrics(app->editMode().moreButton()->font());
    const int titleLeft = (app->editMode().moreButton()->width() -
                           metrics.horizontalAdvance(app->editMode().moreButton()->text())) /
                          2;
    EXPECT_LT(qGray(image.pixel(titleLeft - 2, app->editMode().moreButton()->height() / 2)), 160);
}
