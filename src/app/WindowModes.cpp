// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/App.h"
#include "input/HotKeys.h"
#include "input/Menus.h"
#include "platform/system/StdErr.h"
#include "platform/widgets/Controls.h"
#include "platform/widgets/Views.h"
#include "platform/x11/WindowSystem.h"
#include "ui/PrompterWindow.h"

#include <QCoreApplication>

void App::quit()
{
    // quit() would first close every window, so the panel would vanish and
    // the process would go on writing without one; exit() ends the loop
    // and leaves the panel to the teardown, after the writes.
    QCoreApplication::exit(0);
}

void App::writeBeforeQuit()
{
    if (m_window)
        m_window->saveFrameNow();
}

void App::toggleInvisible()
{
    const bool on = controlBar().captureCheckBox()->isChecked();
    if (m_runPolicy.storesChoices()) // a test run's choices are its own
        store({settings::entry(settings::kInvisible, on)});
    platform::setExcludedFromCapture(m_window, on);
}

void App::toggleVisible()
{
    // A minimised panel is as good as hidden: it shows again, restored.
    if (m_window->isOnScreen()) {
        // A hidden panel never plays on unseen.
        playback().pause();
        m_window->hide();
    } else {
        m_window->showWithoutActivating();
    }
}

void App::toggleClickThroughMode()
{
    // A mode that swallows every click would leave the panel and the window
    // behind both unreachable by the mouse: refused, and said why.
    if (!m_clickThrough && !platform::windowManagerSupport().clicksThrough) {
        m_saveNotice->addStandingNotice(help_text::kClickThroughRefused);
        // Also for whoever started the prompter from a terminal or a script.
        platform::writeErrorLine(help_text::kClickThroughRefused);
        emit clickThroughChanged(false); // unchecks the tray's item again
        return;
    }
    m_clickThrough = !m_clickThrough;
    platform::setTransparentForInput(m_window, m_clickThrough);
    m_banner->setHidden(!m_clickThrough);
    // Click-through with nothing on screen would be a mode nobody can see.
    if (m_clickThrough && !m_window->isOnScreen())
        m_window->showWithoutActivating();
    emit clickThroughChanged(m_clickThrough);
}

void App::showAndPlayOrPause()
{
    // Brought to the front, never made active: the other program keeps the
    // keyboard.
    if (!m_window->isOnScreen())
        m_window->showWithoutActivating();
    playback().toggle();
}

void App::bringBack()
{
    if (m_clickThrough)
        toggleClickThroughMode();
    m_window->showAndActivate();
}

void App::hotKey(int id)
{
    if (runPolicy().writesTrace())
        platform::writeErrorLine(hot_keys::traceBefore(id, m_window->isOnScreen(), m_clickThrough,
                                                       playback().isPlaying()));
    // An id the table does not have does nothing.
    switch (hot_keys::Id(quint32(id))) {
    case hot_keys::Id::ToggleVisible: toggleVisible(); break;
    case hot_keys::Id::TogglePlay: showAndPlayOrPause(); break;
    case hot_keys::Id::ToggleClickThrough: toggleClickThroughMode(); break;
    }
    if (runPolicy().writesTrace())
        platform::writeErrorLine(hot_keys::traceAfter(
            m_window->isOnScreen(), m_clickThrough, playback().isPlaying(), !m_banner->isHidden()));
}
