// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/Globals.h"

// Defines the shared application id from the QUILLORA_APP_ID macro's string literal.
const QString APP_ID = QStringLiteral(QUILLORA_APP_ID);
