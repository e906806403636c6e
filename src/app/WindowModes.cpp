#include "app/App.h"
#include "app/KeyPanel.h"
#include "platform/Controls.h"
#include "platform/WindowSystem.h"

#include <QCoreApplication>

void App::panelClosed()
{
    QCoreApplication::quit();
}

void App::toggleInvisible()
{
    const bool on = invChk->state() == 1;
    d.setBool(QStringLiteral("invisible"), on);
    platform::setSharingType(panel, on ? platform::SharingType::None
                                       : platform::SharingType::ReadOnly);
}
