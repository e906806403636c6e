// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/SaveNotice.h"

#include "platform/system/StdErr.h"

namespace {

// The platform's orange for warnings.
const QColor kSystemOrange = QColor(255, 149, 0);

const QString kScriptNoticePrefix = QStringLiteral("\u26A0\uFE0E No se puede guardar el guion: ");
const QString kSettingsNoticePrefix =
    QStringLiteral("\u26A0\uFE0E No se pueden guardar los ajustes: ");

// Keeps a write's failure in step with its last try: one line on standard
// error when failures begin (or their reason changes) and one when they end,
// not one for every keystroke.
void track(QString& failure, bool written, const QString& reason, const QString& failedLine,
           const QString& recoveredLine)
{
    if (!written && reason != failure)
        platform::writeErrorLine(failedLine + reason);
    else if (written && !failure.isEmpty())
        platform::writeErrorLine(recoveredLine);
    failure = written ? QString() : reason;
}

} // namespace

SaveNotice::SaveNotice(const QFont& font, QWidget* parent) : Label(QString(), parent)
{
    setFont(font);
    setTextColor(Qt::black);
    setBackgroundVisible(true);
    setBackgroundColor(kSystemOrange);
    // Each line wraps within the text area rather than running under the map.
    setWordWrap(true);
    setContentsMargins(8, 3, 8, 3);
    setHidden(true);
}

void SaveNotice::noteScriptSave(bool saved, const QString& reason)
{
    track(m_scriptSaveFailure, saved, reason, QStringLiteral("no se puede guardar el guion: "),
          QStringLiteral("guion guardado de nuevo"));
    showSaveNotice();
}

void SaveNotice::noteSettingsWrite(bool written, const QString& reason)
{
    track(m_settingsSaveFailure, written, reason,
          QStringLiteral("no se pueden guardar los ajustes: "),
          QStringLiteral("ajustes guardados de nuevo"));
    showSaveNotice();
}

void SaveNotice::showSaveNotice()
{
    // One line for each write that is failing, the script's first (its text
    // matters more than a setting), then what stays true for the session.
    QStringList lines;
    if (!m_scriptSaveFailure.isEmpty())
        lines << kScriptNoticePrefix + m_scriptSaveFailure;
    if (!m_settingsSaveFailure.isEmpty())
        lines << kSettingsNoticePrefix + m_settingsSaveFailure;
    lines += m_standingNotices;
    if (lines.isEmpty()) {
        setHidden(true);
        return;
    }
    const QString lineText = lines.join(u'\n');
    if (lineText != text()) {
        setText(lineText);
        emit linesChanged();
    }
    setHidden(false);
}

void SaveNotice::addStandingNotice(const QString& line)
{
    if (!m_standingNotices.contains(line))
        m_standingNotices << line;
    showSaveNotice();
}
