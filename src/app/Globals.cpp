#include "app/Globals.h"

const QString APP_ID = QStringLiteral(QUILLORA_APP_ID);
