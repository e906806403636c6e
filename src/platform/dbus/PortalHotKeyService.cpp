#include "platform/dbus/PortalHotKeyService.h"

#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>

namespace platform {

namespace {

const QString kPortalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kShortcutsInterface = QStringLiteral("org.freedesktop.portal.GlobalShortcuts");
const QString kRequestInterface = QStringLiteral("org.freedesktop.portal.Request");
const QString kRegistryInterface = QStringLiteral("org.freedesktop.host.portal.Registry");
const QString kSessionToken = QStringLiteral("quillora");

} // namespace

PortalHotKeyService::PortalHotKeyService(const QDBusConnection& bus, const QString& appId,
                                         Factory fallback)
    : m_bus(bus), m_appId(appId), m_fallbackFactory(std::move(fallback))
{
    portal::registerTypes();
    // A child by name, so that a test can fire it.
    m_answerTimer->setObjectName(QStringLiteral("portalAnswerTimeout"));
    m_answerTimer->setSingleShot(true);
    m_answerTimer->setInterval(kAnswerTimeoutMs);
    connect(m_answerTimer, &QTimer::timeout, this, &PortalHotKeyService::timedOut);
}

PortalHotKeyService::~PortalHotKeyService()
{
    if (m_listening)
        m_bus.disconnect(kPortalService, QString(), kRequestInterface, QStringLiteral("Response"),
                         this, SLOT(onResponse(QDBusMessage)));
    if (!m_session.isEmpty()) {
        // The shortcuts belong to the session; closing it lets them go.
        m_bus.call(QDBusMessage::createMethodCall(kPortalService, m_session,
                                                  QStringLiteral("org.freedesktop.portal.Session"),
                                                  QStringLiteral("Close")),
                   QDBus::NoBlock);
    }
}

bool PortalHotKeyService::portalOnBus(const QDBusConnection& bus)
{
    if (!bus.isConnected() || !bus.interface())
        return false;
    QDBusConnectionInterface* daemon = bus.interface();
    if (daemon->isServiceRegistered(kPortalService))
        return true;
    const QDBusReply<QStringList> activatable = daemon->activatableServiceNames();
    return activatable.isValid() && activatable.value().contains(kPortalService);
}

std::optional<quintptr> PortalHotKeyService::registerHotKey(quint32, quint32)
{
    return std::nullopt;
}

void PortalHotKeyService::registerHotKeys(const std::vector<HotKeyRequest>& requests,
                                          BindingsHandler handler)
{
    m_requests = requests;
    m_handler = std::move(handler);
    m_bindings.clear();
    for (const HotKeyRequest& request : m_requests) {
        HotKeyBinding binding;
        binding.id = request.id;
        binding.refusal = HotKeyRefusal::NoAnswer;
        m_bindings.push_back(binding);
    }
    m_answerTimer->start();
    // Every request's answer, at whatever path it comes: listening before
    // the first call covers each request's predicted path, and the path an
    // older portal names in its reply, whose answer may already be on its
    // way when the reply is read.
    m_listening = m_bus.connect(kPortalService, QString(), kRequestInterface,
                                QStringLiteral("Response"), this, SLOT(onResponse(QDBusMessage)));
    registerApplication();
}

void PortalHotKeyService::registerApplication()
{
    if (m_appId.isEmpty()) {
        readVersion();
        return;
    }
    // A program that is not sandboxed says who it is before any other call
    // to the portal. A portal without the registry answers with an error,
    // and then goes by the desktop entry the program was started from.
    QDBusMessage call = QDBusMessage::createMethodCall(
        kPortalService, kPortalPath, kRegistryInterface, QStringLiteral("Register"));
    call << m_appId << QVariantMap();
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
        w->deleteLater();
        readVersion();
    });
}

void PortalHotKeyService::readVersion()
{
    QDBusMessage call = QDBusMessage::createMethodCall(
        kPortalService, kPortalPath, QStringLiteral("org.freedesktop.DBus.Properties"),
        QStringLiteral("Get"));
    call << kShortcutsInterface << QStringLiteral("version");
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
        w->deleteLater();
        const QDBusPendingReply<QDBusVariant> reply = *w;
        const uint version = reply.isError() ? 0 : reply.value().variant().toUInt();
        if (version == 0) {
            // A portal without global shortcuts (older desktops).
            useFallback();
            return;
        }
        // Versions 1 and 2 bind and announce shortcuts the same way; 2 adds
        // a call to show the desktop's own settings of them.
        m_version = version;
        createSession();
    });
}

void PortalHotKeyService::useFallback()
{
    m_answerTimer->stop();
    m_fallback = m_fallbackFactory ? m_fallbackFactory() : nullptr;
    if (!m_fallback) {
        for (HotKeyBinding& binding : m_bindings)
            binding.refusal = HotKeyRefusal::Unsupported;
        deliver();
        return;
    }
    m_fallback->installHandler([this](quint32 id) { pressed(id); });
    // The fallback answers for the requests from now on.
    m_fallback->registerHotKeys(m_requests, [this](const std::vector<HotKeyBinding>& bindings) {
        m_bindings = bindings;
        deliver();
    });
}

void PortalHotKeyService::createSession()
{
    request(QStringLiteral("CreateSession"), {},
            {{QStringLiteral("session_handle_token"), kSessionToken}},
            [this](uint response, const QVariantMap& results) {
                if (response != portal::Success) {
                    m_bindings = portal::bindingsFrom(m_requests, response, {});
                    deliver();
                    return;
                }
                // Given as a string by every version, though it is a path.
                const QVariant handle = results.value(QStringLiteral("session_handle"));
                m_session = handle.canConvert<QDBusObjectPath>()
                                ? handle.value<QDBusObjectPath>().path()
                                : handle.toString();
                if (m_session.isEmpty())
                    m_session = portal::sessionPath(m_bus.baseService(), kSessionToken);
                m_bus.connect(kPortalService, kPortalPath, kShortcutsInterface,
                              QStringLiteral("Activated"), this,
                              SLOT(onActivated(QDBusObjectPath, QString, qulonglong, QVariantMap)));
                m_bus.connect(
                    kPortalService, kPortalPath, kShortcutsInterface, QStringLiteral("Deactivated"),
                    this, SLOT(onDeactivated(QDBusObjectPath, QString, qulonglong, QVariantMap)));
                m_bus.connect(kPortalService, kPortalPath, kShortcutsInterface,
                              QStringLiteral("ShortcutsChanged"), this,
                              SLOT(onShortcutsChanged(QDBusMessage)));
                bindShortcuts();
            });
}

void PortalHotKeyService::bindShortcuts()
{
    portal::Shortcuts shortcuts;
    for (const HotKeyRequest& request : m_requests) {
        QVariantMap properties{{QStringLiteral("description"), request.description}};
        const QString trigger = portal::preferredTrigger(request.keysym);
        if (!trigger.isEmpty())
            properties.insert(QStringLiteral("preferred_trigger"), trigger);
        shortcuts.append({request.name, properties});
    }
    // No parent window: the panel is not on screen yet, and the desktop's
    // dialog then stands on its own.
    request(QStringLiteral("BindShortcuts"),
            {QVariant::fromValue(QDBusObjectPath(m_session)), QVariant::fromValue(shortcuts),
             QString()},
            {}, [this](uint response, const QVariantMap& results) {
                m_bindings =
                    portal::bindingsFrom(m_requests, response, portal::shortcutsOf(results));
                deliver();
            });
}

void PortalHotKeyService::request(const QString& method, const QVariantList& arguments,
                                  QVariantMap options, portal::RequestBook::Answer answer)
{
    const QString token = m_book.nextToken();
    options.insert(QStringLiteral("handle_token"), token);
    const QString predicted = portal::requestPath(m_bus.baseService(), token);
    // Entered before the call: the answer may come before the reply is
    // read.
    m_book.expect(predicted, std::move(answer));

    QDBusMessage call =
        QDBusMessage::createMethodCall(kPortalService, kPortalPath, kShortcutsInterface, method);
    QVariantList all = arguments;
    all.append(options);
    call.setArguments(all);
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, predicted](QDBusPendingCallWatcher* w) {
                w->deleteLater();
                const QDBusPendingReply<QDBusObjectPath> reply = *w;
                if (reply.isError()) {
                    m_book.answer(predicted, portal::Ended, {});
                    return;
                }
                const QString actual = reply.value().path();
                if (actual != predicted)
                    m_book.moved(predicted, actual);
            });
}

void PortalHotKeyService::onResponse(const QDBusMessage& message)
{
    const QVariantList arguments = message.arguments();
    if (arguments.size() < 2)
        return;
    const QVariantMap results = qdbus_cast<QVariantMap>(arguments[1]);
    m_book.answer(message.path(), arguments[0].toUInt(), results);
}

void PortalHotKeyService::deliver()
{
    m_answerTimer->stop();
    m_answered = true;
    if (m_handler)
        m_handler(m_bindings);
}

void PortalHotKeyService::timedOut()
{
    // What has not been answered counts as refused for now; a late answer
    // is delivered as a change.
    m_answered = true;
    if (m_handler)
        m_handler(m_bindings);
}

const HotKeyRequest* PortalHotKeyService::requestNamed(const QString& name) const
{
    for (const HotKeyRequest& request : m_requests) {
        if (request.name == name)
            return &request;
    }
    return nullptr;
}

void PortalHotKeyService::onActivated(const QDBusObjectPath& session, const QString& id, qulonglong,
                                      const QVariantMap&)
{
    if (session.path() != m_session)
        return;
    const HotKeyRequest* request = requestNamed(id);
    if (request && m_presses.activated(id))
        pressed(request->id);
}

void PortalHotKeyService::onDeactivated(const QDBusObjectPath& session, const QString& id,
                                        qulonglong, const QVariantMap&)
{
    if (session.path() == m_session)
        m_presses.deactivated(id);
}

void PortalHotKeyService::onShortcutsChanged(const QDBusMessage& message)
{
    const QVariantList arguments = message.arguments();
    if (arguments.size() < 2 || qdbus_cast<QDBusObjectPath>(arguments[0]).path() != m_session)
        return;
    portal::applyChanges(m_bindings, m_requests, portal::shortcutsIn(arguments[1]));
    if (m_answered)
        deliver();
}

} // namespace platform
