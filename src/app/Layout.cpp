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
    const QSize content = panel->contentView()->size();
    // The two warnings take their text's natural size, kept top-left.
    banner->resize(banner->sizeHint());
    // The notice wraps within the text area.
    const int noticeWidth =
        int(layout::noticeWidth(content.width(), showMap, saveNotice->naturalWidth()));
    const layout::Frames frames = layout::compute(
        content.width(), content.height(), controlBar().isShown(), showMap, controlBar().height(),
        banner->width(), noticeWidth, saveNotice->heightForWidth(noticeWidth));

    platform::setGeometry(bg, frames.bg);
    controlBar().view()->setHidden(frames.barHidden);
    platform::setGeometry(controlBar().view(), frames.bar);
    platform::setGeometry(scroll, frames.scroll);
    mini->setHidden(frames.miniHidden);
    platform::setGeometry(mini, frames.mini);
    mini->update();
    platform::setGeometry(editMode().counter(), frames.counter);
    platform::setGeometry(editMode().moreButton(), frames.moreBtn);
    platform::shrinkFontToFit(editMode().moreButton(), frames.moreBtn.width());
    editMode().updateCounter();
    platform::setGeometry(banner, frames.banner);
    platform::setGeometry(saveNotice, frames.saveNotice);
    syncTextBackdrop();
}

void App::toggleMap()
{
    showMap = controlBar().mapCheckBox()->isChecked();
    if (runPolicy().storesChoices()) // a test run's choices are its own
        store({settings::entry(settings::kMap, showMap)});
    layoutAll();
}
