// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/Layout.h"

#include "app/App.h"
#include "platform/widgets/Controls.h"
#include "platform/widgets/Geometry.h"
#include "platform/widgets/ScrollView.h"
#include "platform/widgets/Views.h"
#include "support/Sandbox.h"
#include "ui/MiniMap.h"
#include "ui/PrompterWindow.h"

#include <QDir>
#include <QImage>
#include <QTest>
#include <functional>

class LayoutTest : public Sandbox {};

namespace {

// Where a view set to the rectangle ends up: whole pixels, no negative size.
QRect placed(const QRectF& rect)
{
    QWidget probe;
    platform::setGeometry(&probe, rect);
    return probe.geometry();
}

} // namespace

// The frames themselves are the unit test's table; this one follows the
// panel through what a user does to it and checks that every view is where
// the layout puts it, each time.
TEST_F(LayoutTest, EveryChangeOfSizeOrSwitchLaysThePanelOutAgain)
{
    const auto app = launch();
    struct Step {
        const char* name;
        std::function<void()> action;
        QSize content;
        bool bar, map;
        int scrollHeight;
    };
    // One step a row.
    // clang-format off
    const Step steps[] = {
        {"at launch", [] {}, {760, 460}, true, true, 334},
        {"narrower and low", [&] { app->window()->resize(600, 150); }, {600, 150}, true, true, 24},
        // Qt gets no negative height.
        {"too low for the text", [&] { app->window()->resize(600, 100); }, {600, 100}, true, true, 0},
        {"first size again", [&] { app->window()->resize(760, 460); }, {760, 460}, true, true, 334},
        {"bar hidden", [&] { app->controlBar().toggleBar(); }, {760, 460}, false, true, 438},
        {"bar shown again", [&] { app->controlBar().toggleBar(); }, {760, 460}, true, true, 334},
        {"map off", [&] { app->controlBar().mapCheckBox()->click(); }, {760, 460}, true, false, 334},
    };
    // clang-format on
    for (const Step& step : steps) {
        step.action();
        ASSERT_EQ(app->window()->centralWidget()->size(), step.content) << step.name;
        const layout::Frames f =
            layout::compute(step.content.width(), step.content.height(), step.bar, step.map, 104,
                            app->clickThroughBanner()->width());
        EXPECT_EQ(app->background()->geometry(), placed(f.background)) << step.name;
        EXPECT_EQ(app->controlBar().view()->geometry(), placed(f.bar)) << step.name;
        EXPECT_EQ(app->controlBar().view()->isHidden(), !step.bar) << step.name;
        EXPECT_EQ(app->playback().scrollView()->geometry(), placed(f.scrollView)) << step.name;
        EXPECT_EQ(app->playback().scrollView()->height(), step.scrollHeight) << step.name;
        EXPECT_EQ(app->miniMap()->geometry(), placed(f.miniMap)) << step.name;
        EXPECT_EQ(app->miniMap()->isHidden(), !step.map) << step.name;
        EXPECT_EQ(app->editMode().counter()->geometry(), placed(f.counter)) << step.name;
        EXPECT_EQ(app->editMode().moreButton()->geometry(), placed(f.moreButton)) << step.name;
        EXPECT_EQ(app->clickThroughBanner()->geometry(), placed(f.banner)) << step.name;
    }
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
        const QRectF notice(app->saveNotice()->geometry());
        const QRectF mini(app->miniMap()->geometry());
        EXPECT_GE(notice.left(), 0) << width;
        EXPECT_LE(notice.right(), mini.left()) << width << ": never under the map";
        EXPECT_GE(notice.height(), app->saveNotice()->heightForWidth(int(notice.width())))
            << width << ": every wrapped line shows";
        EXPECT_FALSE(notice.intersects(QRectF(app->clickThroughBanner()->geometry()))) << width;
    }
    EXPECT_GE(QRectF(app->saveNotice()->geometry()).height(),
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
