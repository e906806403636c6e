// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/Layout.h"

#include "app/App.h"
#include "platform/widgets/Controls.h"
#include "platform/widgets/Fonts.h"
#include "platform/widgets/Geometry.h"
#include "platform/widgets/ScrollView.h"
#include "platform/widgets/Views.h"
#include "ui/MiniMap.h"
#include "ui/PrompterWindow.h"

void App::layoutAll()
{
    const QRectF bounds = platform::bounds(panel->contentView());
    const double H = bounds.height();
    // The two warnings take their text's natural size, kept top-left.
    banner->resize(banner->sizeHint());
    // The notice wraps within the text area.
    const int noticeWidth =
        int(layout::noticeWidth(bounds.width(), showMap, saveNotice->naturalWidth()));
    const layout::Frames frames =
        layout::compute(bounds.width(), H, controlBar().isShown(), showMap, controlBar().height(),
                        banner->width(), noticeWidth, saveNotice->heightForWidth(noticeWidth));

    platform::setFrame(bg, frames.bg, H);
    controlBar().view()->setHidden(frames.barHidden);
    platform::setFrame(controlBar().view(), frames.bar, H);
    platform::setFrame(scroll, frames.scroll, H);
    mini->setHidden(frames.miniHidden);
    platform::setFrame(mini, frames.mini, H);
    mini->update();
    platform::setFrame(editMode().counter(), frames.counter, H);
    platform::setFrame(editMode().moreButton(), frames.moreBtn, H);
    platform::shrinkFontToFit(editMode().moreButton(), frames.moreBtn.width());
    editMode().updateCounter();
    platform::setFrame(banner, frames.banner, H);
    platform::setFrame(saveNotice, frames.saveNotice, H);
    syncTextBackdrop();
}

void App::toggleMap()
{
    showMap = controlBar().mapCheckBox()->isChecked();
    if (runPolicy().storesChoices()) // a test run's choices are its own
        store({settings::entry(settings::kMap, showMap)});
    layoutAll();
}
