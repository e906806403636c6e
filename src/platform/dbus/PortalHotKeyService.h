#pragma once

#include "platform/HotKeyService.h"
#include "platform/dbus/PortalRequests.h"

#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QObject>
#include <QTimer>

class QDBusMessage;
class QDBusPendingCallWatcher;

namespace platform {

// Global shortcuts through the desktop portal
// (org.freedesktop.portal.GlobalShortcuts), where a Wayland compositor
// keeps X11 grabs from seeing keys pressed in other programs' windows.
// Everything is asked without waiting: the program first tells the portal
// its application id (where the portal takes one), reads the interface's
// version, creates a session and binds the shortcuts, which may show the
// desktop's own dialog. The answer, or after kAnswerTimeoutMs what is
// still unanswered, goes to the bindings handler. Where the portal turns out
// to have no shortcuts interface, the fallback service does the work.
class PortalHotKeyService : public QObject, public HotKeyService {
    Q_OBJECT

public:
    static constexpr int kAnswerTimeoutMs = 5000;

    // appId may be empty: the portal then goes by the desktop entry the
    // program was started from.
    PortalHotKeyService(const QDBusConnection& bus, const QString& appId, Factory fallback);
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
    // The session's object path, once created.
    QString session() const { return m_session; }

private slots:
    void onResponse(const QDBusMessage& message);
    void onActivated(const QDBusObjectPath& session, const QString& id, qulonglong timestamp,
                     const QVariantMap& options);
    void onDeactivated(const QDBusObjectPath& session, const QString& id, qulonglong timestamp,
                       const QVariantMap& options);
    void onShortcutsChanged(const QDBusMessage& message);

private:
    void registerApplication();
    void readVersion();
    void createSession();
    void bindShortcuts();
    void useFallback();
    // Makes a call that answers through a request object: enters the
    // predicted path first, then calls, then follows the path the reply
    // names. A failed call is answered as ended.
    void request(const QString& method, const QVariantList& arguments, QVariantMap options,
                 portal::RequestBook::Answer answer);
    void deliver();
    void timedOut();
    const HotKeyRequest* requestNamed(const QString& name) const;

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
    uint m_version = 0;
    QString m_session;
    bool m_answered = false;
};

} // namespace platform
