// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QObject>
#include <cstdint>
#include <memory>

class QAbstractNativeEventFilter;

namespace platform::x11 {

// Tells of every change of a selection's owner on the X server, also of an
// owner whose client closes or whose window is destroyed.
class SelectionOwnerWatch : public QObject {
    Q_OBJECT

public:
    // Null where there is no X server or it lacks the XFixes extension.
    static std::unique_ptr<SelectionOwnerWatch> start(const char* selection);
    ~SelectionOwnerWatch() override;

    // Whether the selection has an owner now (asked of the server).
    bool hasOwner() const;

signals:
    void ownerChanged();

private:
    SelectionOwnerWatch() = default;

    std::unique_ptr<QAbstractNativeEventFilter> m_filter;
    uint32_t m_selection = 0; // the selection's atom
};

} // namespace platform::x11
