// SPDX-License-Identifier: GPL-3.0-or-later

#include "storage/ScriptStore.h"

#include "platform/system/StdErr.h"

ScriptStore::ScriptStore(const QString& path, QObject* parent) : QObject(parent), m_path(path) {}

void ScriptStore::checkPath()
{
    // Said at start, not at the first change that cannot be kept.
    if (const QString reason = script_file::unusableReason(m_path); !reason.isEmpty())
        emit saveFinished(false, reason);
}

QString ScriptStore::load()
{
    const QString text = script_file::read(m_path, &m_unreadable, &m_lineEnding, &m_longer);
    // What the file holds as far as the view can tell; the placeholder is
    // not in the file, so leaving edit mode with it showing writes it.
    m_onDisk = text;
    return text.isEmpty() ? script_file::placeholder() : text;
}

bool ScriptStore::keepBeforeSave()
{
    // The file on disk is the user's too, in a form we cannot read or
    // longer than the view holds: keep it beside the script before the
    // first save replaces it, or do not save at all.
    const auto keep = [&](QStringView why, const QString& failure) {
        QString kept = script_file::keepCopy(m_path, why);
        if (kept.isEmpty())
            emit saveFinished(false, failure);
        return kept;
    };
    if (m_unreadable) {
        const QString kept =
            keep(script_file::kUnreadableCopy,
                 QStringLiteral("no se puede guardar una copia del archivo ilegible"));
        if (kept.isEmpty())
            return false;
        m_unreadable = false;
        platform::writeErrorLine(
            QStringLiteral("guion ilegible: el original se guarda en %1").arg(kept));
    }
    if (m_longer) {
        const QString kept = keep(script_file::kWholeCopy,
                                  QStringLiteral("no se puede guardar una copia del guion entero"));
        if (kept.isEmpty())
            return false;
        m_longer = false;
        platform::writeErrorLine(
            QStringLiteral("guion largo: el texto entero se guarda en %1").arg(kept));
        emit standingNotice(
            QStringLiteral("\u26A0\uFE0E El guion pasaba del límite: el texto entero está en %1")
                .arg(kept));
    }
    return true;
}

void ScriptStore::save(const QString& text)
{
    if (!keepBeforeSave())
        return;
    // The text stays in the view whatever happens, and every change writes
    // it all again; until one save succeeds the panel says that nothing is
    // kept.
    QString reason;
    const bool saved = script_file::save(m_path, text, &reason, m_lineEnding);
    if (saved)
        m_onDisk = text;
    emit saveFinished(saved, reason);
}
