// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/widgets/Keys.h"

#include "platform/system/Translations.h"

#include <gtest/gtest.h>

TEST(KeyLabel, NamesTheKeysOfAPcKeyboard)
{
    const std::pair<QKeyCombination, const char*> cases[] = {
        {Qt::CTRL | Qt::ALT | Qt::Key_T, "Ctrl+Alt+T"},
        {Qt::CTRL | Qt::ALT | Qt::Key_C, "Ctrl+Alt+C"},
        {Qt::CTRL | Qt::Key_K, "Ctrl+K"},
    };
    // This pass has to come before the translations are loaded: the same cases run again
    // afterwards, so a label that changes between the two passes can only have taken its words
    // from the toolkit's texts.
    for (const auto& [combination, label] : cases)
        EXPECT_EQ(platform::keyLabel(combination), QString::fromLatin1(label)) << label;
    // Qt's Spanish texts spell the modifiers out; the keys do not change.
    platform::loadToolkitTranslations();
    for (const auto& [combination, label] : cases)
        EXPECT_EQ(platform::keyLabel(combination), QString::fromLatin1(label)) << label;
}
