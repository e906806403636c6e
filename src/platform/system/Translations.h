// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

namespace platform {

// Makes Qt's own texts (its standard dialogs, button titles) Spanish like
// the rest of the interface, from the translations Qt ships. Once per
// process; later calls do nothing. False when they are not installed (the
// dialogs then stay in English).
bool loadToolkitTranslations();

} // namespace platform
