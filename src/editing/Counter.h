// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QColor>
#include <QString>

// The character counter and the integer format it uses.

// n with its digits grouped by threes and "." between groups: 5000 → "5.000".
QString fmtN(qint64 n);

namespace counter {

struct State {
    QString text;
    QColor color;
    bool shown;
    bool moreShown; // the notice link at the limit
};

// What the counter shows for a script of n UTF-16 units.
State forLength(qint64 n, bool editing);

} // namespace counter
