#include "platform/Keys.h"

#include <QKeySequence>

namespace platform {

QString keyLabel(QKeyCombination combination)
{
    // Qt's native text is the platform's own: symbols on a Mac keyboard,
    // modifier names elsewhere.
    return QKeySequence(combination).toString(QKeySequence::NativeText);
}

} // namespace platform
