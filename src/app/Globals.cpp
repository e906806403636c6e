// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/Globals.h"

#include "app/App.h"

QPointer<App> appRef;

const QColor GOLD = QColor::fromRgbF(0.85f, 0.72f, 0.42f, 1.0f);

const QUrl FICHA(QStringLiteral("https://" QUILLORA_FICHA_HOST "/quillora/"));

const QString APP_ID = QStringLiteral(QUILLORA_APP_ID);
