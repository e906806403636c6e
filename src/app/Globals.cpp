#include "app/Globals.h"

const QUrl FICHA(QStringLiteral("https://" QUILLORA_FICHA_HOST "/quillora/"));

const QString APP_ID = QStringLiteral(QUILLORA_APP_ID);
