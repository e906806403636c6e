// SPDX-License-Identifier: GPL-3.0-or-later

#include "editing/Counter.h"

#include "storage/ScriptFile.h"
#include "ui/Palette.h"

// Derives the counter's text, colour and visibility from the script's length and the editing flag,
// keeping no state between calls.
QString fmtN(qint64 n)
{
    // Grouping runs from the right on the magnitude, so a minus sign never counts as a digit:
    // 1234567 becomes 1234.567, then 1.234.567.
    QString digits = QString::number(n < 0 ? -n : n);
    for (qsizetype at = digits.size() - 3; at > 0; at -= 3)
        digits.insert(at, u'.');
    return n < 0 ? u'-' + digits : digits;
}

namespace counter {

namespace {
// The platform's red for errors and limits.
const QColor kSystemRed = QColor(255, 59, 48);
constexpr qint64 kThreshold = script_file::kLimit * 9 / 10;
} // namespace

State forLength(qint64 n, bool editing)
{
    State state;
    state.text = u' ' + fmtN(n) + QStringLiteral(" / ") + fmtN(script_file::kLimit) +
                 QStringLiteral(" caracteres ");
    if (n >= script_file::kLimit)
        state.color = kSystemRed;
    else if (n < kThreshold)
        state.color = QColor::fromRgbF(1, 1, 1, 0.8f);
    else
        state.color = GOLD;
    // Outside edit mode the counter stays hidden until the length reaches kThreshold.
    state.shown = editing || n >= kThreshold;
    state.moreShown = n >= script_file::kLimit;
    return state;
}

} // namespace counter
