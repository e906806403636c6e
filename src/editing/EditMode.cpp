// SPDX-License-Identifier: GPL-3.0-or-later

#include "editing/EditMode.h"

#include "editing/Counter.h"
#include "platform/system/Sound.h"
#include "platform/widgets/Controls.h"
#include "platform/widgets/Fonts.h"
#include "platform/widgets/Views.h"
#include "playback/Playback.h"
#include "storage/ScriptFile.h"
#include "storage/ScriptStore.h"
#include "ui/Palette.h"

namespace {

const QString kMoreTitle = QStringLiteral("¿Necesitas más? Cuéntanos qué echas de menos");

} // namespace

EditMode::EditMode(TextView& text, ScriptStore& script, Playback& playback, QWidget& overlay,
                   bool savesEdits, QObject* parent)
    : QObject(parent), m_textView(text), m_script(script), m_playback(playback),
      m_savesEdits(savesEdits), m_counter(new Label)
{
    m_textView.setEditPolicy(this);
    connect(&m_textView, &TextView::textEdited, this, [this] { followTextEdit(&m_textView); });
    configureCounter();
    m_counter->setParent(&overlay);
    createMoreButton();
    m_moreButton->setParent(&overlay);
}

void EditMode::configureCounter()
{
    // DejaVu and the other common system fonts have tabular digits already,
    // so the counter's width stays steady as it counts.
    m_counter->setFont(platform::systemFont(12, QFont::DemiBold));
    m_counter->setBackgroundVisible(true);
    m_counter->setBackgroundColor(QColor::fromRgbF(0, 0, 0, 0.6f));
}

void EditMode::createMoreButton()
{
    m_moreButton = new TextButton(kMoreTitle);
    connect(m_moreButton, &QAbstractButton::clicked, this, &EditMode::openFicha);
    m_moreButton->setTextColor(GOLD);
    m_moreButton->setFont(platform::systemFont(12, QFont::DemiBold));
    m_moreButton->setUnderlined(true);
    // The counter's backdrop: the link floats over the script too.
    m_moreButton->setBackdropColor(QColor::fromRgbF(0, 0, 0, 0.6f));
    m_moreButton->setHidden(true);
}

void EditMode::setEditing(bool on)
{
    m_textView.setReadOnly(!on);
    updateCounter();
    if (!m_textView.isReadOnly()) {
        m_playback.pause();
        m_textView.setFocus(Qt::OtherFocusReason); // typing goes to the script at once
    } else {
        // Only a text that differs from the file's is written: a plain Guion
        // on and off leaves the file, and whatever the view could not hold,
        // as they were. (A save that failed left them different.)
        if (m_textView.toPlainText() != m_script.onDisk())
            m_script.save(m_textView.toPlainText());
        emit editingEnded();
    }
}

namespace {

// Room for a replacement of the range: never negative, as the script never
// exceeds the limit.
qint64 roomFor(const TextView* view, TextRange range)
{
    return script_file::kLimit - (view->length() - range.length);
}

} // namespace

qsizetype EditMode::acceptedLength(TextView* view, TextRange range, const QString& replacement)
{
    return qBound<qint64>(0, roomFor(view, range), replacement.size());
}

bool EditMode::allowsChange(TextView* view, TextRange range,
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
    view->replaceText(range, script_file::utf16Prefix(*replacement, room));
    view->announceTextEdited();
    return false;
}

void EditMode::followTextEdit(TextView*)
{
    if (!m_savesEdits)
        return;
    m_script.save(m_textView.toPlainText());
    emit textEdited();
    updateCounter();
}

void EditMode::updateCounter()
{
    const counter::State state = counter::forLength(m_textView.length(), !m_textView.isReadOnly());
    m_counter->setText(state.text);
    m_counter->setTextColor(state.color);
    m_counter->setHidden(!state.shown);
    m_moreButton->setHidden(!state.moreShown);
}
