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

// Measures the window's content, has layout::compute turn the sizes into one frame per widget, and
// applies them in a single pass. The banner is resized first because its width feeds the
// computation. The text backdrop is synced last, as it depends on where the background and the
// text viewport ended up. toggleMap updates the map flag and repeats the whole pass.
void App::layoutAll()
{
    const QSize content = m_window->centralWidget()->size();
    // The two warnings take their text's natural size, kept top-left.
    m_banner->resize(m_banner->sizeHint());
    // The notice wraps within the text area.
    const int noticeWidth =
        int(layout::noticeWidth(content.width(), m_showsMap, m_saveNotice->naturalWidth()));
    // The notice's height follows from its wrapped width, so that width must be settled before
    // this call.
    const layout::Frames frames =
        layout::compute(content.width(), content.height(), controlBar().isShown(), m_showsMap,
                        controlBar().height(), m_banner->width(), noticeWidth,
                        m_saveNotice->heightForWidth(noticeWidth));

    platform::setGeometry(m_background, frames.background);
    controlBar().view()->setHidden(frames.barHidden);
    platform::setGeometry(controlBar().view(), frames.bar);
    platform::setGeometry(m_scrollView, frames.scrollView);
    m_miniMap->setHidden(frames.miniMapHidden);
    platform::setGeometry(m_miniMap, frames.miniMap);
    m_miniMap->update();
    platform::setGeometry(editMode().counter(), frames.counter);
    platform::setGeometry(editMode().moreButton(), frames.moreButton);
    platform::shrinkFontToFit(editMode().moreButton(), frames.moreButton.width());
    editMode().updateCounter();
    platform::setGeometry(m_banner, frames.banner);
    platform::setGeometry(m_saveNotice, frames.saveNotice);
    syncTextBackdrop();
}

void App::toggleMap()
{
    // Set before layoutAll, which reads the flag for both the notice's width and the frames.
    m_showsMap = controlBar().mapCheckBox()->isChecked();
    if (runPolicy().storesChoices()) // a test run's choices are its own
        store({settings::entry(settings::kMap, m_showsMap)});
    layoutAll();
}
