// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/App.h"
#include "app/Globals.h"
#include "app/KeyPanel.h"
#include "editing/Counter.h"
#include "platform/system/Sound.h"
#include "platform/widgets/Controls.h"
#include "platform/widgets/Views.h"
#include "storage/ScriptFile.h"
#include "ui/MiniMap.h"

void App::toggleEdit()
{
    tv->setEditable(edit->isChecked());
    updateCounter();
    if (tv->isEditable()) {
        if (playing)
            togglePlay();
        tv->setFocus(Qt::OtherFocusReason); // typing goes to the script at once
    } else {
        // Only a text that differs from the file's is written: a plain Guion
        // on and off leaves the file, and whatever the view could not hold,
        // as they were. (A save that failed left them different.)
        if (tv->string() != scriptOnDisk)
            saveScript();
        applyStyle();
    }
}

namespace {

// Room for a replacement of the range: never negative, as the script never
// exceeds the limit.
qint64 roomFor(const TextView* view, TextRange range)
{
    return LIMIT - (view->length() - range.length);
}

} // namespace

qsizetype App::acceptedLength(TextView* view, TextRange range, const QString& replacement)
{
    return qBound<qint64>(0, roomFor(view, range), replacement.size());
}

bool App::textViewShouldChangeTextInRange(TextView* view, TextRange range,
                                          const std::optional<QString>& replacement)
{
    if (!replacement)
        return true; // attributes only
    const qint64 room = roomFor(view, range);
    if (replacement->size() <= room)
        return true;
    platform::beep();
    if (room <= 0) {
        updateCounter();
        return false;
    }
    // Insert what fits, repaired where the cut splits a surrogate pair, and
    // announce it as a change of the user's.
    view->replaceCharacters(range, script_file::utf16Prefix(*replacement, room));
    view->didChangeText();
    return false;
}

void App::textDidChange(TextView*)
{
    if (testMode)
        return;
    saveScript();
    mini->update();
    updateCounter();
}

void App::updateCounter()
{
    const counter::State state = counter::forLength(tv->length(), tv->isEditable());
    counter->setText(state.text);
    counter->setTextColor(state.color);
    counter->setHidden(!state.shown);
    moreBtn->setHidden(!state.moreShown);
}
