#include "app/Globals.h"

#include "app/App.h"

QPointer<App> appRef;

const QUrl FICHA(QStringLiteral("https://" QUILLORA_FICHA_HOST "/quillora/"));
