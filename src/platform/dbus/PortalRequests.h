// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "platform/HotKeyService.h"

#include <QHash>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <vector>

class QDBusArgument;

// The bookkeeping of the desktop portal's request and response pattern, and
// of its shortcuts, apart from the bus so that it can be checked on its own.
namespace platform::portal {

// A shortcut as the GlobalShortcuts interface passes it: its id and a
// dictionary of properties (description, preferred_trigger,
// trigger_description).
struct Shortcut {
    QString id;
    QVariantMap properties;
};
using Shortcuts = QList<Shortcut>;

QDBusArgument& operator<<(QDBusArgument& argument, const Shortcut& shortcut);
const QDBusArgument& operator>>(const QDBusArgument& argument, Shortcut& shortcut);
// Makes the shortcut list known to the bus types; safe to call again.
void registerTypes();

// The response codes of org.freedesktop.portal.Request.Response.
enum Response : uint { Success = 0, Cancelled = 1, Ended = 2 };

// The portal names the object of a request, or of a session, after the
// caller's unique bus name (":1.42" becomes "1_42") and the token the
// caller chose, so the caller can listen on it before making the call.
QString requestPath(const QString& uniqueName, const QString& token);
QString sessionPath(const QString& uniqueName, const QString& token);

// The Control+Alt+letter combination as the portal takes a preferred
// trigger (freedesktop.org's shortcut format): "CTRL+ALT+T". Nothing for a
// key symbol that is no letter.
QString preferredTrigger(quint32 keysym);

// The shortcuts of a response's results (the "shortcuts" entry), or of a
// signal's argument; empty when there are none or they are not a shortcut
// list.
Shortcuts shortcutsOf(const QVariantMap& results);
Shortcuts shortcutsIn(const QVariant& value);

// What became of each request, from the answer to binding the shortcuts
// (or from the shortcuts the portal lists): a request is registered when the
// list names it with keys that trigger it (given as the desktop names them).
// It is not allowed when the user cancelled or the request ended otherwise,
// and not assigned when the answer leaves it out or gives it no keys.
std::vector<HotKeyBinding> bindingsFrom(const std::vector<HotKeyRequest>& requests, uint response,
                                        const Shortcuts& bound);

// Whether the list gives every request keys, so nothing is left to bind.
bool bindsAll(const std::vector<HotKeyRequest>& requests, const Shortcuts& listed);

// The same after a change the desktop announced: the listed shortcuts take
// their new keys (none: not assigned), the others stay as they were.
void applyChanges(std::vector<HotKeyBinding>& bindings, const std::vector<HotKeyRequest>& requests,
                  const Shortcuts& changed);

// Requests waiting for their response, by the object path the answer comes
// from. Each one is entered before its call is made, at the path the portal
// is predicted to use, and moved if the call's reply names another one (as
// portals before version 0.9 did).
class RequestBook {
public:
    using Answer = std::function<void(uint response, const QVariantMap& results)>;

    // A new token for the next call, unique for this book: "quillora1", ...
    QString nextToken();

    void expect(const QString& path, Answer answer);
    // The call's reply gave the request's real path. An answer that came
    // there before the reply was read is delivered now.
    void moved(const QString& predicted, const QString& actual);
    // A response arrived at a path: the request waiting there is answered
    // and forgotten. False when no request waits there (a stray answer, a
    // second one, or one that beat its call's reply): the last few such are
    // kept for a reply that names their path.
    bool answer(const QString& path, uint response, const QVariantMap& results);
    // The call itself failed: the request is forgotten unanswered.
    void drop(const QString& path);

    bool waiting(const QString& path) const { return m_waiting.contains(path); }
    qsizetype size() const { return m_waiting.size(); }

private:
    struct EarlyAnswer {
        QString path;
        uint response;
        QVariantMap results;
    };
    // Enough for every call of one binding in flight at once.
    static constexpr qsizetype kEarlyAnswersKept = 8;

    int m_counter = 0;
    QHash<QString, Answer> m_waiting;
    QList<EarlyAnswer> m_early; // oldest first
};

// One action per press: a shortcut acts when it becomes active, and not
// again until it has become inactive. A held key may be announced active
// repeatedly, each repeat within the keyboard's repeat delay of the last.
// Some desktops never announce the release (a shortcut invoked by a
// program rather than pressed): an activation that comes longer than that
// after the last one begins a new press all the same.
class Presses {
public:
    // Longer than the delay before a held key repeats (600–660 ms on the
    // usual desktops), shorter than a deliberate second press.
    static constexpr double kRepeatGapSeconds = 0.75;

    // True when this begins a press; now is the monotonic clock's time in
    // seconds.
    bool activated(const QString& id, double now);
    void deactivated(const QString& id);

private:
    QHash<QString, double> m_lastSeen; // held shortcuts, by when last announced
};

} // namespace platform::portal

Q_DECLARE_METATYPE(platform::portal::Shortcut)
