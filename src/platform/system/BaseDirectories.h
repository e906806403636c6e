// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

// The user's XDG base directories, by the freedesktop.org rules: an XDG_*
// variable counts only when it holds an absolute path, otherwise the default
// under $HOME counts, and $HOME itself only when it is absolute. Without one,
// the answer is "" and nothing is read or written there: never a folder that
// depends on where the prompter was started, never the root folder.
namespace platform {

// $XDG_DATA_HOME, or $HOME/.local/share.
QString dataHome();
// $XDG_CONFIG_HOME, or $HOME/.config.
QString configHome();

// $XDG_CACHE_HOME, or ~/.cache, by the same rule.
QString cacheHome();

} // namespace platform
