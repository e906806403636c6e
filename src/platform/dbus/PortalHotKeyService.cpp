// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/dbus/PortalHotKeyService.h"

#include "platform/system/Clock.h"
#include "platform/system/StdErr.h"

#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <algorithm>
#include <utility>

namespace platform {

namespace {

const QString kPortalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kShortcutsInterface = QStringLiteral("org.freedesktop.portal.GlobalShortcuts");
const QString kRequestInterface = QStringLiteral("org.freedesktop.portal.Request");
const QString kSessionInterface = QStringLiteral("org.freedesktop.portal.Session");
const QString kRegistryInterface = QStringLiteral("org.freedesktop.host.portal.Registry");
// The portal's backends that give global shortcuts. (Qt 6.4's watcher takes
// no wildcard, and the others' restarts are none of ours.)
const QStringList kBackendNames{
    QStringLiteral("org.freedesktop.impl.portal.desktop.kde"),
    QStringLiteral("org.freedesktop.impl.portal.desktop.gnome"),
    QStringLiteral("org.freedesktop.impl.portal.desktop.hyprland"),
    QStringLiteral("org.freedesktop.impl.portal.desktop.cosmic"),
};

bool anyRegistered(const std::vector<HotKeyBinding>& bindings)
{
    return std::any_of(bindings.begin(), bindings.end(),
                       [](const HotKeyBinding& binding) { return binding.registered(); });
}

} // namespace

const QString PortalHotKeyService::kSessionToken = QStringLiteral("quillora");

PortalHotKeyService::PortalHotKeyService(const QDBusConnection& bus, const QString& appId,
                                         Factory fallback, int answerTimeoutMs)
    : m_bus(bus), m_appId(appId), m_fallbackFactory(std::move(fallback))
{
    portal::registerTypes();
    // A child by name, so that a test can fire it.
    m_answerTimer->setObjectName(QStringLiteral("portalAnswerTimeout"));
    m_answerTimer->setSingleShot(true);
    m_answerTimer->setInterval(answerTimeoutMs);
    connect(m_answerTimer, &QTimer::timeout, this, &PortalHotKeyService::timedOut);
}

PortalHotKeyService::~PortalHotKeyService()
{
    if (m_listening)
        m_bus.disconnect(kPortalService, QString(), kRequestInterface, QStringLiteral("Response"),
                         this, SLOT(onResponse(QDBusMessage)));
    if (!m_session.isEmpty()) {
        // The shortcuts belong to the session; closing it lets them go.
        m_bus.call(QDBusMessage::createMethodCall(kPortalService, m_session, kSessionInterface,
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
    // Every request's answer, at whatever path it comes: listening before
    // the first call covers each request's predicted path, and the path an
    // older portal names in its reply, whose answer may already be on its
    // way when the reply is read.
    m_listening = m_bus.connect(kPortalService, QString(), kRequestInterface,
                                QStringLiteral("Response"), this, SLOT(onResponse(QDBusMessage)));
    // The portal announces every program's shortcuts to everyone; each
    // handler keeps only this session's. Connected once: a new session
    // after the portal came back uses the same connections.
    m_bus.connect(kPortalService, kPortalPath, kShortcutsInterface, QStringLiteral("Activated"),
                  this, SLOT(onActivated(QDBusObjectPath, QString, qulonglong, QVariantMap)));
    m_bus.connect(kPortalService, kPortalPath, kShortcutsInterface, QStringLiteral("Deactivated"),
                  this, SLOT(onDeactivated(QDBusObjectPath, QString, qulonglong, QVariantMap)));
    m_bus.connect(kPortalService, kPortalPath, kShortcutsInterface,
                  QStringLiteral("ShortcutsChanged"), this, SLOT(onShortcutsChanged(QDBusMessage)));
    m_bus.connect(kPortalService, QString(), kSessionInterface, QStringLiteral("Closed"), this,
                  SLOT(onSessionClosed(QDBusMessage)));
    m_portalWatcher = new QDBusServiceWatcher(kPortalService, m_bus,
                                              QDBusServiceWatcher::WatchForOwnerChange, this);
    connect(m_portalWatcher, &QDBusServiceWatcher::serviceOwnerChanged, this,
            &PortalHotKeyService::onPortalOwnerChanged);
    // The desktop's side of the portal (KDE's, GNOME's, ...) keeps the
    // shortcuts; the portal does not notice when it ends, and a backend
    // started again knows no session.
    m_backendWatcher = new QDBusServiceWatcher(this);
    m_backendWatcher->setConnection(m_bus);
    m_backendWatcher->setWatchMode(QDBusServiceWatcher::WatchForOwnerChange);
    m_backendWatcher->setWatchedServices(kBackendNames);
    connect(m_backendWatcher, &QDBusServiceWatcher::serviceOwnerChanged, this,
            &PortalHotKeyService::onBackendOwnerChanged);
    bindRound();
}

void PortalHotKeyService::bindRound()
{
    ++m_round;
    m_session.clear();
    m_inFlight = true;
    m_answerTimer->start();
    registerApplication(m_round);
}

void PortalHotKeyService::registerApplication(int round)
{
    if (m_appId.isEmpty()) {
        readVersion(round);
        return;
    }
    // A program that is not sandboxed says who it is before any other call
    // to the portal. A portal without the registry answers with an error,
    // and then goes by the desktop entry the program was started from.
    QDBusMessage call = QDBusMessage::createMethodCall(
        kPortalService, kPortalPath, kRegistryInterface, QStringLiteral("Register"));
    call << m_appId << QVariantMap();
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, round](QDBusPendingCallWatcher* w) {
                w->deleteLater();
                if (round == m_round)
                    readVersion(round);
            });
}

void PortalHotKeyService::readVersion(int round)
{
    QDBusMessage call = QDBusMessage::createMethodCall(
        kPortalService, kPortalPath, QStringLiteral("org.freedesktop.DBus.Properties"),
        QStringLiteral("Get"));
    call << kShortcutsInterface << QStringLiteral("version");
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, round](QDBusPendingCallWatcher* w) {
                w->deleteLater();
                if (round != m_round)
                    return;
                const QDBusPendingReply<QDBusVariant> reply = *w;
                const uint version = reply.isError() ? 0 : reply.value().variant().toUInt();
                if (version == 0 && m_lost) {
                    // Not back yet: the next owner of the portal's name
                    // starts the next round, unless it came meanwhile.
                    m_inFlight = false;
                    m_answerTimer->stop();
                    if (std::exchange(m_ownerCameMeanwhile, false))
                        bindRound();
                    return;
                }
                if (version == 0) {
                    // A portal without global shortcuts (older desktops).
                    useFallback();
                    return;
                }
                // Versions 1 and 2 bind and announce shortcuts the same
                // way; 2 adds a call to show the desktop's own settings of
                // them.
                m_version = version;
                createSession(round);
            });
}

void PortalHotKeyService::useFallback()
{
    m_inFlight = false;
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

portal::Shortcuts PortalHotKeyService::shortcutList() const
{
    portal::Shortcuts shortcuts;
    for (const HotKeyRequest& request : m_requests) {
        QVariantMap properties{{QStringLiteral("description"), request.description}};
        const QString trigger = portal::preferredTrigger(request.keysym);
        if (!trigger.isEmpty())
            properties.insert(QStringLiteral("preferred_trigger"), trigger);
        shortcuts.append({request.name, properties});
    }
    return shortcuts;
}

void PortalHotKeyService::createSession(int round, bool again)
{
    // The shortcuts go with the session too: KDE Plasma's portal binds only
    // those, and answers the binding call with what the session has.
    request(QStringLiteral("CreateSession"), {},
            {{QStringLiteral("session_handle_token"), kSessionToken},
             {QStringLiteral("shortcuts"), QVariant::fromValue(shortcutList())}},
            [this, round, again](uint response, const QVariantMap& results) {
                if (round != m_round)
                    return;
                if (response != portal::Success && !again) {
                    // After the portal restarted, KDE's backend still holds
                    // the old session under our token: it refuses the first
                    // new one, and lets the old one go in doing so.
                    createSession(round, true);
                    return;
                }
                if (response != portal::Success) {
                    take(portal::bindingsFrom(m_requests, response, {}));
                    return;
                }
                // Given as a string by every version, though it is a path.
                const QVariant handle = results.value(QStringLiteral("session_handle"));
                m_session = handle.canConvert<QDBusObjectPath>()
                                ? handle.value<QDBusObjectPath>().path()
                                : handle.toString();
                if (m_session.isEmpty())
                    m_session = portal::sessionPath(m_bus.baseService(), kSessionToken);
                listShortcuts(round, true);
            });
}

void PortalHotKeyService::listShortcuts(int round, bool bindRest)
{
    request(QStringLiteral("ListShortcuts"), {QVariant::fromValue(QDBusObjectPath(m_session))}, {},
            [this, round, bindRest](uint response, const QVariantMap& results) {
                if (round != m_round)
                    return;
                const portal::Shortcuts listed = portal::shortcutsOf(results);
                // Bound already (with the session, or by the user in an
                // earlier run): binding again would only open the
                // desktop's dialog or settings for nothing.
                if (bindRest &&
                    !(response == portal::Success && portal::bindsAll(m_requests, listed)))
                    bindShortcuts(round);
                else
                    take(portal::bindingsFrom(m_requests, response, listed));
            });
}

void PortalHotKeyService::bindShortcuts(int round)
{
    // No parent window: the panel is not on screen yet, and the desktop's
    // dialog then stands on its own.
    request(QStringLiteral("BindShortcuts"),
            {QVariant::fromValue(QDBusObjectPath(m_session)), QVariant::fromValue(shortcutList()),
             QString()},
            {}, [this, round](uint response, const QVariantMap& results) {
                if (round != m_round)
                    return;
                const portal::Shortcuts bound = portal::shortcutsOf(results);
                // Some desktops answer without the list: it is the
                // session's to ask for.
                if (response == portal::Success && bound.isEmpty())
                    listShortcuts(round, false);
                else
                    take(portal::bindingsFrom(m_requests, response, bound));
            });
}

void PortalHotKeyService::take(const std::vector<HotKeyBinding>& bindings)
{
    m_inFlight = false;
    if (m_lost && !anyRegistered(bindings)) {
        // Asked too early: the desktop's side is not back yet. The keys
        // stay lost until the portal or its backend comes.
        m_answerTimer->stop();
        if (std::exchange(m_ownerCameMeanwhile, false))
            bindRound();
        return;
    }
    m_ownerCameMeanwhile = false;
    m_bindings = bindings;
    if (m_lost) {
        m_lost = false;
        const auto bound = std::count_if(bindings.begin(), bindings.end(),
                                         [](const HotKeyBinding& b) { return b.registered(); });
        writeErrorLine(
            QStringLiteral("atajos: registrados de nuevo: %1/%2").arg(bound).arg(bindings.size()));
    }
    deliver();
}

void PortalHotKeyService::lose(const QString& why)
{
    const bool wasBound = anyRegistered(m_bindings);
    // The portal may still hold the session (only its backend went): let
    // it go, so the new one can take the same token.
    if (!m_session.isEmpty())
        m_bus.call(QDBusMessage::createMethodCall(kPortalService, m_session, kSessionInterface,
                                                  QStringLiteral("Close")),
                   QDBus::NoBlock);
    // Whatever the old session or round still answers is stray now.
    ++m_round;
    m_session.clear();
    m_inFlight = false;
    m_presses = {};
    m_lost = true;
    for (HotKeyBinding& binding : m_bindings) {
        if (binding.registered() || binding.refusal == HotKeyRefusal::NoAnswer) {
            binding.reference.reset();
            binding.trigger.clear();
            binding.refusal = HotKeyRefusal::Lost;
        }
    }
    writeErrorLine(
        QStringLiteral("atajos: %1; los atajos globales no actúan hasta que vuelva").arg(why));
    deliver();
    // Where the bus starts the portal on demand, as desktops set it up, the
    // first call brings it back. Only shortcuts that had been bound are
    // tried again at once, so a portal that closes every new session is
    // not asked over and over.
    if (wasBound)
        bindRound();
}

void PortalHotKeyService::onPortalOwnerChanged(const QString&, const QString& oldOwner,
                                               const QString& newOwner)
{
    ownerChanged(oldOwner, newOwner, QStringLiteral("el portal del escritorio se ha ido"));
}

void PortalHotKeyService::onBackendOwnerChanged(const QString&, const QString& oldOwner,
                                                const QString& newOwner)
{
    ownerChanged(oldOwner, newOwner,
                 QStringLiteral("el servicio de atajos del escritorio se ha detenido"));
}

void PortalHotKeyService::ownerChanged(const QString& oldOwner, const QString& newOwner,
                                       const QString& why)
{
    if (m_fallback)
        return;
    if (!oldOwner.isEmpty() && !m_lost)
        lose(why);
    if (newOwner.isEmpty() || !m_lost)
        return;
    // A round already asking (the bus starting the portal for it) is not
    // doubled: a second session under the same token would be refused.
    if (m_inFlight)
        m_ownerCameMeanwhile = true;
    else
        bindRound();
}

void PortalHotKeyService::onSessionClosed(const QDBusMessage& message)
{
    if (m_session.isEmpty() || message.path() != m_session)
        return;
    lose(QStringLiteral("el escritorio ha cerrado la sesión de atajos"));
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
    const auto results = qdbus_cast<QVariantMap>(arguments[1]);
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

const HotKeyRequest* PortalHotKeyService::boundRequestNamed(const QString& name) const
{
    for (size_t i = 0; i < m_requests.size() && i < m_bindings.size(); ++i) {
        if (m_requests[i].name == name && m_bindings[i].registered())
            return &m_requests[i];
    }
    return nullptr;
}

void PortalHotKeyService::onActivated(const QDBusObjectPath& session, const QString& id, qulonglong,
                                      const QVariantMap&)
{
    // Another program's session, or a shortcut the help reports as
    // missing: not ours to act on. The portal's timestamp is not used; some
    // desktops send none.
    if (m_session.isEmpty() || session.path() != m_session)
        return;
    const HotKeyRequest* request = boundRequestNamed(id);
    if (request && m_presses.activated(id, mediaTime()))
        pressed(request->id);
}

void PortalHotKeyService::onDeactivated(const QDBusObjectPath& session, const QString& id,
                                        qulonglong, const QVariantMap&)
{
    if (!m_session.isEmpty() && session.path() == m_session)
        m_presses.deactivated(id);
}

void PortalHotKeyService::onShortcutsChanged(const QDBusMessage& message)
{
    const QVariantList arguments = message.arguments();
    if (m_session.isEmpty() || arguments.size() < 2 ||
        qdbus_cast<QDBusObjectPath>(arguments[0]).path() != m_session)
        return;
    portal::applyChanges(m_bindings, m_requests, portal::shortcutsIn(arguments[1]));
    if (m_answered)
        deliver();
}

} // namespace platform
