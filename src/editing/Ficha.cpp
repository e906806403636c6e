// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/App.h"
#include "app/Globals.h"

#include <QDesktopServices>

void App::openFicha()
{
    // A browser that fails to open is not reported.
    QDesktopServices::openUrl(FICHA);
}
