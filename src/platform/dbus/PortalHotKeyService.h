// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "platform/HotKeyService.h"
#include "platform/dbus/PortalRequests.h"

#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QObject>
#include <QTimer>

class QDBusMessage;
class QDBusServiceWatcher;

namespace platform {

// Global shortcuts through the desktop portal
// (org.freedesktop.portal.GlobalShortcuts), where a Wayland compositor
// keeps X11 grabs from seeing keys pressed in other programs' windows.
// Everything is asked without waiting: the program first tells the portal
// its application id (where the portal takes one), reads the interface's
// version, creates a session that already names the shortcuts (the only
// place some desktops take them from), lists what the session has and binds
// what is still missing, which may show the desktop's own dialog. The
// answer, or after kAnswerTimeoutMs what is still unanswered, goes to the
// bindings handler. Where the portal turns out to have no shortcuts
// interface, the fallback service does the work.
//
// The portal or its backend may go away (a restart, a crash of the
// desktop's side) and take the session with it: the program says so on
// standard error, hands on the shortcuts as lost, and binds them again in a
// new session as soon as both are back.
class PortalHotKeyService : public QObject, public HotKeyService {
    Q_OBJECT

public:
    static constexpr int kAnswerTimeoutMs = 5000;
    // The session's token: the same every run, since desktops name the
    // program's entry in their shortcut settings after it, where a change
    // the user made there is kept.
    static const QString kSessionToken;

    // appId may be empty: the portal then goes by the desktop entry the
    // program was started from. answerTimeoutMs is how long the portal
    // may take before what it has not answered counts as failed.
    PortalHotKeyService(const QDBusConnection& bus, const QString& appId, Factory fallback,
                        int answerTimeoutMs = kAnswerTimeoutMs);
    ~PortalHotKeyService() override;

    // Whether the bus has a desktop portal running or to start.
    static bool portalOnBus(const QDBusConnection& bus);

    // One at a time is not how the portal binds: refused, use
    // registerHotKeys.
    std::optional<quintptr> registerHotKey(quint32 keysym, quint32 id) override;
    void registerHotKeys(const std::vector<HotKeyRequest>& requests,
                         BindingsHandler handler) override;

    // The interface's version, once read; 0 before.
    uint version() const { return m_version; }
    // The session's object path, while there is one.
    QString session() const { return m_session; }

private slots:
    void onResponse(const QDBusMessage& message);
    void onActivated(const QDBusObjectPath& session, const QString& id, qulonglong timestamp,
                     const QVariantMap& options);
    void onDeactivated(const QDBusObjectPath& session, const QString& id, qulonglong timestamp,
                       const QVariantMap& options);
    void onShortcutsChanged(const QDBusMessage& message);
    void onSessionClosed(const QDBusMessage& message);
    void onPortalOwnerChanged(const QString& name, const QString& oldOwner,
                              const QString& newOwner);
    void onBackendOwnerChanged(const QString& name, const QString& oldOwner,
                               const QString& newOwner);

private:
    // One round of binding: from saying who the program is to the answer.
    // A new round (after the portal came back) makes the old one's late
    // answers stray.
    void bindRound();
    void registerApplication(int round);
    void readVersion(int round);
    // again: the second try, after a refused one.
    void createSession(int round, bool again = false);
    // Lists the session's shortcuts; with bindRest, what the list lacks is
    // then bound, and without, the list is the answer.
    void listShortcuts(int round, bool bindRest);
    void bindShortcuts(int round);
    void take(const std::vector<HotKeyBinding>& bindings);
    void useFallback();
    // The portal or its backend ended (an old owner), or came (a new one).
    void ownerChanged(const QString& oldOwner, const QString& newOwner, const QString& why);
    // The session is gone with the portal or its backend, or closed by it.
    void lose(const QString& why);
    portal::Shortcuts shortcutList() const;
    // Makes a call that answers through a request object: enters the
    // predicted path first, then calls, then follows the path the reply
    // names. A failed call is answered as ended.
    void request(const QString& method, const QVariantList& arguments, QVariantMap options,
                 portal::RequestBook::Answer answer);
    void deliver();
    void timedOut();
    // The request of a shortcut that is ours and bound; nothing otherwise.
    const HotKeyRequest* boundRequestNamed(const QString& name) const;

    QDBusConnection m_bus;
    const QString m_appId;
    Factory m_fallbackFactory;
    std::unique_ptr<HotKeyService> m_fallback;
    std::vector<HotKeyRequest> m_requests;
    BindingsHandler m_handler;
    std::vector<HotKeyBinding> m_bindings;
    portal::RequestBook m_book;
    portal::Presses m_presses;
    bool m_listening = false;
    QTimer* const m_answerTimer = new QTimer(this);
    QDBusServiceWatcher* m_portalWatcher = nullptr;
    QDBusServiceWatcher* m_backendWatcher = nullptr;
    uint m_version = 0;
    QString m_session;
    int m_round = 0;
    // The shortcuts were bound once and the portal then went away: the
    // next answer is their return.
    bool m_lost = false;
    // A round is asking the portal; the portal's new owner came while it
    // did, so a failed round tries once more.
    bool m_inFlight = false;
    bool m_ownerCameMeanwhile = false;
    bool m_answered = false;
};

} // namespace platform
