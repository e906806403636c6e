// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <QStringList>

// A script long enough to scroll: numbered short paragraphs, one blank line
// between them.
inline QString longScript(int paragraphs = 60)
{
    QStringList text;
    for (int i = 0; i < paragraphs; ++i)
        text << QStringLiteral("Párrafo %1 del guion de prueba.").arg(i);
    return text.join(QStringLiteral("\n\n"));
}
