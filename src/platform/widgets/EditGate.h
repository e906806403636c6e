// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

// A UTF-16 range of a text.
struct TextRange {
    qsizetype start = 0;
    qsizetype length = 0;
    bool operator==(const TextRange&) const = default;
};

// The gate every change the user makes to a text passes: it offers the
// change to a judge before it acts and reports it after, and takes back what
// the judge refused. Changes made by code pass neither way. It knows nothing
// of the widget that holds the text: the host reads and replaces the text
// and answers for the judge.
//
// Every event the host handles opens a user edit. An insertion is offered
// before the host makes it (offer); any other change made inside the edit
// (delete, cut, a drag's removal) is offered when the edit closes, as the
// difference from the last reported text, and taken back if refused.
class EditGate {
public:
    class Host {
    public:
        // The whole text as the judge sees it.
        virtual QString currentText() const = 0;
        // Replaces a range as code does: the host opens a CodeChange.
        virtual void replaceText(TextRange range, const QString& replacement) = 0;
        // Whether there is a judge; without one every change passes unasked.
        virtual bool hasJudge() const = 0;
        // Asks the judge before a change; false refuses it. The judge may
        // change the text itself, as the user would.
        virtual bool isChangeAllowed(TextRange range, const QString& replacement) = 0;
        // Tells the judge, if any, after a change.
        virtual void changeMade() = 0;

    protected:
        ~Host() = default;
    };

    // The range of the old text that changed and its replacement in the new.
    struct Difference {
        TextRange range;
        QString replacement;
        bool operator==(const Difference&) const = default;
    };
    static Difference differenceBetween(const QString& before, const QString& after);
    // Pasted or dropped text as a text document holds it: "\r\n", and a lone
    // "\r", become one line break. A length limit must count this form.
    static QString asInserted(QString text);

    // What the judge made of the last paste or drop: a drop reports it to
    // its source, which removes its text only after a whole move.
    enum class Insertion { Whole, Shortened, Refused };

    explicit EditGate(Host& host) : m_host(host) {}
    EditGate(const EditGate&) = delete;
    EditGate& operator=(const EditGate&) = delete;

    // A user edit: opened around every event the host handles; nested ones
    // join the outermost, which settles the edit when it closes.
    class UserEdit {
    public:
        explicit UserEdit(EditGate& gate);
        ~UserEdit();
        UserEdit(const UserEdit&) = delete;
        UserEdit& operator=(const UserEdit&) = delete;

    private:
        EditGate& m_gate;
    };
    // A change made by code: it is neither offered nor reported, and the
    // text it leaves becomes the baseline of the next user edit.
    class CodeChange {
    public:
        explicit CodeChange(EditGate& gate);
        ~CodeChange();
        CodeChange(const CodeChange&) = delete;
        CodeChange& operator=(const CodeChange&) = delete;

    private:
        EditGate& m_gate;
    };

    // The host's text changed (by whatever means).
    void noteTextChanged();
    // Offers a change before the host makes it; true lets it happen.
    bool offer(TextRange range, const QString& replacement);
    // Offers the step from one whole text to another (an undo or redo
    // found out beforehand), as the range that differs.
    bool offerStep(const QString& before, const QString& after);
    // Offers a paste or drop of text at range and records the outcome: the
    // judge may refuse it or insert a part of it itself.
    Insertion offerInsertion(TextRange range, const QString& text);
    // Records an insertion with nothing to insert.
    void refuseInsertion() { m_lastInsertion = Insertion::Refused; }
    // A drop begins: unless the host is asked to insert, it moves whole.
    void beginDrop() { m_lastInsertion = Insertion::Whole; }
    Insertion lastInsertion() const { return m_lastInsertion; }
    // Reports the text as it is now, as a change, to the judge.
    void reportChange();

private:
    void finishUserEdit();

    Host& m_host;
    int m_userEditDepth = 0;
    int m_codeDepth = 0;
    bool m_userChangeSeen = false;
    bool m_changeApproved = false;
    bool m_reportedTextStale = true;
    QString m_reportedText;
    Insertion m_lastInsertion = Insertion::Whole;
};
