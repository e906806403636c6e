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
    const QRectF bounds = platform::bounds(m_window->centralWidget());
    const double H = bounds.height();
    // The two warnings take their text's natural size, kept top-left.
    m_banner->resize(m_banner->sizeHint());
    // The notice wraps within the text area.
    const int noticeWidth =
        int(layout::noticeWidth(bounds.width(), m_showsMap, m_saveNotice->naturalWidth()));
    const layout::Frames frames = layout::compute(
        bounds.width(), H, controlBar().isShown(), m_showsMap, controlBar().height(),
        m_banner->width(), noticeWidth, m_saveNotice->heightForWidth(noticeWidth));

    platform::setFrame(m_background, frames.background, H);
    controlBar().view()->setHidden(frames.barHidden);
    platform::setFrame(controlBar().view(), frames.bar, H);
    platform::setFrame(m_scrollView, frames.scrollView, H);
    m_miniMap->setHidden(frames.miniMapHidden);
    platform::setFrame(m_miniMap, frames.miniMap, H);
    m_miniMap->update();
    platform::setFrame(editMode().counter(), frames.counter, H);
    platform::setFrame(editMode().moreButton(), frames.moreButton, H);
    platform::shrinkFontToFit(editMode().moreButton(), frames.moreButton.width());
    editMode().updateCounter();
    platform::setFrame(m_banner, frames.banner, H);
    platform::setFrame(m_saveNotice, frames.saveNotice, H);
    syncTextBackdrop();
}

void App::toggleMap()
{
    m_showsMap = controlBar().mapCheckBox()->isChecked();
    if (runPolicy().storesChoices()) // a test run's choices are its own
        store({settings::entry(settings::kMap, m_showsMap)});
    layoutAll();
}
