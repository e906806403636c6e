// SPDX-License-Identifier: GPL-3.0-or-later

#include "input/WindowKeys.h"

#include <Qt>
#include <gtest/gtest.h>

// Checks which key codes turn into window commands, and that nearby keys such as Page Up, Page
// Down and End give Command::None.
TEST(WindowKeys, EachKeyHasItsCommandAndOthersNone)
{
    using window_keys::Command;
    const std::pair<int, Command> cases[] = {
        {Qt::Key_Space, Command::TogglePlay}, {Qt::Key_Home, Command::ToTop},
        {Qt::Key_Left, Command::Slower},      {Qt::Key_Right, Command::Faster},
        {Qt::Key_Down, Command::Forward},     {Qt::Key_Up, Command::Back},
        {Qt::Key_PageUp, Command::None},      {Qt::Key_PageDown, Command::None},
        {Qt::Key_End, Command::None},         {Qt::Key_A, Command::None},
        {Qt::Key_K, Command::None},           {Qt::Key_Return, Command::None},
    };
    // The key code is added to a failure because the command alone would not tell which row broke.
    for (const auto& [key, command] : cases)
        EXPECT_EQ(window_keys::commandFor(key), command) << key;
}
