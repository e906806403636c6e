// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "storage/ScriptFile.h"

#include <QObject>
#include <QString>

// The script on disk: where it lives, what was loaded and last saved, how
// it breaks its lines, and whether the file holds something a save would
// lose (a form we cannot read, or more than the view holds). It says how
// each save went, and the lines the user must see for the rest of the
// session; it never shows anything itself.
class ScriptStore : public QObject {
    Q_OBJECT

public:
    explicit ScriptStore(const QString& path, QObject* parent = nullptr);

    // The script file; empty where no data folder can be named.
    const QString& path() const { return m_path; }
    // The text the file holds as the view writes it: what was loaded, then
    // what was last saved. Leaving edit mode writes only a text that differs.
    const QString& onDisk() const { return m_onDisk; }
    script_file::LineEnding lineEnding() const { return m_lineEnding; }

    // Reads the file: the text for the view, the placeholder when there is
    // none.
    QString load();
    // Writes text, keeping first what the file holds that the save would
    // lose; nothing is written when that cannot be kept.
    void save(const QString& text);
    // Says at once (as a failed save) when no save to the path can work.
    void checkPath();

signals:
    // After every save, and from checkPath for a path no save can use.
    void saveFinished(bool saved, const QString& reason);
    // A line the user should read for the rest of the session.
    void standingNotice(const QString& line);

private:
    // Keeps the file beside the script where a save would lose some of it;
    // false when that was needed and failed (then nothing may be saved).
    bool keepBeforeSave();

    const QString m_path;
    QString m_onDisk;
    script_file::LineEnding m_lineEnding = script_file::LineEnding::Lf;
    // True from a start that found a script file it could not read until a
    // copy of that file is kept: the first save must not replace it unseen.
    bool m_unreadable = false;
    // The same for a start that found more in the file than the limit let
    // into the view: the first save would shorten it.
    bool m_longer = false;
};
