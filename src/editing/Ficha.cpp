#include "app/App.h"
#include "app/Globals.h"

#include <QDesktopServices>

void App::openFicha()
{
    // A browser that fails to open is not reported.
    QDesktopServices::openUrl(FICHA);
}
