// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "platform/widgets/TextView.h"

#include <QObject>
#include <QUrl>

class Label;
class Playback;
class ScriptStore;
class TextButton;
class QWidget;

// The product web page: https, path "/quillora/", on the host the build names.
extern const QUrl FICHA;

// Editing the script in place: the text view's edit policy (the length
// limit, with what fits of a longer paste let in), saving every change,
// and the character counter with the notice link shown at the limit, which
// opens the product page.
class EditMode : public QObject, public TextEditPolicy {
    Q_OBJECT

public:
    // The counter and the link are made as children of overlay, in that
    // order, above what it holds so far. savesEdits is false for a test
    // run, whose text is its own.
    EditMode(TextView& text, ScriptStore& script, Playback& playback, QWidget& overlay,
             bool savesEdits, QObject* parent = nullptr);

    Label* counter() const { return m_counter; }
    TextButton* moreButton() const { return m_moreButton; }

    // Enters or leaves edit mode: entering pauses playback and gives the
    // text the keyboard; leaving writes a text that differs from the file's.
    void setEditing(bool on);
    void updateCounter();

    bool allowsChange(TextView* view, TextRange range,
                      const std::optional<QString>& replacement) override;
    // What follows the user's change of the text (the text view's
    // textEdited): it is saved and counted.
    void followTextEdit(TextView* view);
    qsizetype acceptedLength(TextView* view, TextRange range, const QString& replacement) override;

signals:
    // Edit mode ended: the text is shown in its style again.
    void editingEnded();
    // The user changed the text (after it was saved).
    void textEdited();

private:
    void configureCounter();
    void createMoreButton();
    void openFicha();

    TextView& m_textView;
    ScriptStore& m_script;
    Playback& m_playback;
    const bool m_savesEdits;
    Label* m_counter;
    TextButton* m_moreButton = nullptr;
};
