// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "platform/widgets/Views.h"

#include <QStringList>

// The orange notice over the text that says what is not being kept: a line,
// with the reason, for the script's and for the settings' last write while
// each fails, then the standing lines that stay for the rest of the session
// (where a script's whole text was kept, and the like). Failures and their
// recoveries are also written once to standard error.
class SaveNotice : public Label {
    Q_OBJECT

public:
    // In the given font: the click-through banner's, as both warn of
    // something the user must not miss.
    explicit SaveNotice(const QFont& font, QWidget* parent = nullptr);

    // Keep the notice in step with the last write of the script and of the
    // settings.
    void noteScriptSave(bool saved, const QString& reason);
    void noteSettingsWrite(bool written, const QString& reason);
    void addStandingNotice(const QString& line);

signals:
    // The lines changed while shown: the layout gives it the height they
    // need.
    void linesChanged();

private:
    void showSaveNotice();

    QString m_scriptSaveFailure;
    QString m_settingsSaveFailure;
    QStringList m_standingNotices;
};
