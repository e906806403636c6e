// SPDX-License-Identifier: GPL-3.0-or-later

#include "editing/EditMode.h"

#include <QDesktopServices>

const QUrl FICHA(QStringLiteral("https://" QUILLORA_FICHA_HOST "/quillora/"));

void EditMode::openFicha()
{
    // A browser that fails to open is not reported.
    QDesktopServices::openUrl(FICHA);
}
