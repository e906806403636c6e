#include "app/Globals.h"

#include "app/App.h"

QPointer<App> appRef;

const QString APP_ID = QStringLiteral(QUILLORA_APP_ID);
