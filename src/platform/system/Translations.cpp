// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/system/Translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace platform {

bool loadToolkitTranslations()
{
    // The static's initialiser runs once, even with concurrent callers, and its result is kept: a
    // failed load is not tried again.
    static const bool loaded = [] {
        // installTranslator() takes no ownership, so the application object, which must already
        // exist, is the parent.
        auto* translator = new QTranslator(QCoreApplication::instance());
        if (!translator->load(QStringLiteral("qtbase_es"),
                              QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
            delete translator;
            return false;
        }
        return QCoreApplication::installTranslator(translator);
    }();
    return loaded;
}

} // namespace platform
