// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/widgets/EditGate.h"

EditGate::Difference EditGate::differenceBetween(const QString& before, const QString& after)
{
    const qsizetype shorter = qMin(before.size(), after.size());
    qsizetype prefix = 0;
    while (prefix < shorter && before[prefix] == after[prefix])
        ++prefix;
    qsizetype suffix = 0;
    while (suffix < shorter - prefix &&
           before[before.size() - 1 - suffix] == after[after.size() - 1 - suffix])
        ++suffix;
    return {{prefix, before.size() - prefix - suffix},
            after.mid(prefix, after.size() - prefix - suffix)};
}

QString EditGate::asInserted(QString text)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    return text;
}

EditGate::UserEdit::UserEdit(EditGate& gate) : m_gate(gate)
{
    if (m_gate.m_userEditDepth++ > 0)
        return;
    m_gate.m_userChangeSeen = false;
    m_gate.m_changeApproved = false;
    if (m_gate.m_reportedTextStale) {
        m_gate.m_reportedText = m_gate.m_host.currentText();
        m_gate.m_reportedTextStale = false;
    }
}

EditGate::UserEdit::~UserEdit()
{
    if (--m_gate.m_userEditDepth == 0)
        m_gate.finishUserEdit();
}

EditGate::CodeChange::CodeChange(EditGate& gate) : m_gate(gate)
{
    ++m_gate.m_codeDepth;
}

EditGate::CodeChange::~CodeChange()
{
    if (--m_gate.m_codeDepth > 0)
        return;
    // Inside a user edit the baseline must be exact at once, so that the
    // user's own part of the edit is measured against it.
    if (m_gate.m_userEditDepth > 0) {
        m_gate.m_reportedText = m_gate.m_host.currentText();
        m_gate.m_reportedTextStale = false;
    } else {
        m_gate.m_reportedTextStale = true;
    }
}

void EditGate::noteTextChanged()
{
    if (m_codeDepth > 0)
        return; // the CodeChange refreshes the baseline
    if (m_userEditDepth > 0)
        m_userChangeSeen = true;
    else
        m_reportedTextStale = true; // changed by code that did not say so
}

bool EditGate::offer(TextRange range, const QString& replacement)
{
    const bool allowed = !m_host.hasJudge() || m_host.isChangeAllowed(range, replacement);
    if (allowed)
        m_changeApproved = true;
    return allowed;
}

bool EditGate::offerStep(const QString& before, const QString& after)
{
    const Difference edit = differenceBetween(before, after);
    return offer(edit.range, edit.replacement);
}

EditGate::Insertion EditGate::offerInsertion(TextRange range, const QString& text)
{
    const QString before = m_host.currentText();
    if (offer(range, text))
        m_lastInsertion = Insertion::Whole;
    else // the judge may have inserted a part of it itself
        m_lastInsertion =
            m_host.currentText() == before ? Insertion::Refused : Insertion::Shortened;
    return m_lastInsertion;
}

void EditGate::reportChange()
{
    m_reportedText = m_host.currentText();
    m_reportedTextStale = false;
    m_host.changeMade();
}

void EditGate::finishUserEdit()
{
    if (!m_userChangeSeen)
        return;
    m_userChangeSeen = false;
    const QString now = m_host.currentText();
    if (now == m_reportedText)
        return; // only the layout or the attributes changed
    if (!m_changeApproved && m_host.hasJudge()) {
        // Every insertion and history step was offered beforehand; what is
        // left here removes text only (delete, cut, a drag's removal), but
        // offer whatever it is as the judge would have seen it before.
        const Difference edit = differenceBetween(m_reportedText, now);
        const TextRange changed{edit.range.start, edit.replacement.size()};
        const QString original = m_reportedText.mid(edit.range.start, edit.range.length);
        if (!edit.replacement.isEmpty())
            m_host.replaceText(changed, original);
        m_userEditDepth = 1; // the judge may change the text itself, as from a user edit
        const bool allowed = m_host.isChangeAllowed(edit.range, edit.replacement);
        m_userEditDepth = 0;
        if (!allowed) {
            if (edit.replacement.isEmpty())
                m_host.replaceText({edit.range.start, 0}, original);
            return;
        }
        if (!edit.replacement.isEmpty())
            m_host.replaceText(edit.range, edit.replacement);
    }
    m_changeApproved = false;
    reportChange();
}
