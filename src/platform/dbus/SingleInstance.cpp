// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/dbus/SingleInstance.h"

#include "platform/dbus/BusName.h"
#include "platform/system/BaseDirectories.h"
#include "platform/system/StdErr.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr int kAnswerTimeoutMs = 1000;
const QByteArray kPresentRequest = QByteArrayLiteral("present\n");
const QByteArray kPresentAnswer = QByteArrayLiteral("ok\n");
const QString kPresentMethod = QStringLiteral("Present");

void logRefused(const QString& channel, const QString& what)
{
    writeErrorLine(QStringLiteral("instancia: petición rechazada por %1: %2").arg(channel, what));
}

// The object on the bus: Present() and nothing else.
class PresentObject : public QDBusVirtualObject {
public:
    PresentObject(const QString& interface, SingleInstance* instance)
        : m_interface(interface), m_instance(instance)
    {
    }

    QString introspect(const QString&) const override
    {
        return QStringLiteral("<interface name=\"%1\"><method name=\"%2\"/></interface>")
            .arg(m_interface, kPresentMethod);
    }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        if (message.type() != QDBusMessage::MethodCallMessage)
            return false;
        const bool present = message.member() == kPresentMethod && message.signature().isEmpty() &&
                             (message.interface().isEmpty() || message.interface() == m_interface);
        if (!present) {
            logRefused(QStringLiteral("D-Bus"), message.interface() + u'.' + message.member());
            connection.send(
                message.createErrorReply(QDBusError::UnknownMethod,
                                         QStringLiteral("Only %1 is offered").arg(kPresentMethod)));
            return true;
        }
        connection.send(message.createReply());
        QMetaObject::invokeMethod(m_instance, &SingleInstance::presentRequested,
                                  Qt::QueuedConnection);
        return true;
    }

private:
    const QString m_interface;
    SingleInstance* const m_instance;
};

} // namespace

SingleInstance::SingleInstance(const QString& id, QObject* parent)
    : QObject(parent), m_id(id), m_objectPath(u'/' + QString(id).replace(u'.', u'/'))
{
    // $XDG_RUNTIME_DIR when it is the user's own with mode 0700, as the
    // base-directory rules ask; otherwise a folder that Qt makes so.
    m_runtimeFolder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* client = m_server.nextPendingConnection())
            serve(client);
    });
}

SingleInstance::~SingleInstance()
{
    releaseBusName();
}

SingleInstance::Claim SingleInstance::claim()
{
    if (QDBusConnection::sessionBus().isConnected() && !ownBusName())
        return askOverBus() ? Claim::HandedOver : Claim::Unanswered;
    // A prompter started without a bus holds only the socket.
    if (!ownSocket()) {
        releaseBusName();
        return askOverSocket() ? Claim::HandedOver : Claim::Unanswered;
    }
    if (m_unguarded && !m_ownsBusName) {
        writeErrorLine(QStringLiteral("instancia: no se puede tomar el cerrojo en ninguna carpeta; "
                                      "una segunda copia podría sobrescribir los cambios de esta"));
        return Claim::Unguarded;
    }
    return Claim::Owned;
}

QString SingleInstance::fallbackFolder()
{
    const QString cache = cacheHome();
    return cache.isEmpty() ? QString() : cache + QStringLiteral("/Quillora/instancia");
}

namespace {

// Makes the folder if need be and tells whether it is the user's alone: a
// folder (not a link) of this user that no one else may enter.
bool ownPrivateFolder(const QString& folder)
{
    const QByteArray path = QFile::encodeName(folder);
    QDir().mkpath(folder);
    struct stat status {};
    if (::lstat(path.constData(), &status) != 0 || !S_ISDIR(status.st_mode) ||
        status.st_uid != ::geteuid())
        return false;
    if ((status.st_mode & 0777) != 0700 && ::chmod(path.constData(), 0700) != 0)
        return false;
    return true;
}

} // namespace

bool SingleInstance::ownBusName()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    // The object is there before the name, so a caller who sees the name
    // finds the method.
    m_busObject = std::make_unique<PresentObject>(m_id, this);
    if (!bus.registerVirtualObject(m_objectPath,
                                   static_cast<QDBusVirtualObject*>(m_busObject.get())))
        return true; // a bus that takes no object guards nothing; the socket still does
    const BusNameClaim claim = claimBusName(bus, m_id);
    m_ownsBusName = claim == BusNameClaim::Owned;
    if (!m_ownsBusName) {
        bus.unregisterObject(m_objectPath);
        m_busObject.reset();
        // An error from the bus itself is no proof that another process owns
        // the name.
        return claim == BusNameClaim::BusError;
    }
    return true;
}

void SingleInstance::releaseBusName()
{
    if (!m_busObject)
        return;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (m_ownsBusName)
        bus.interface()->unregisterService(m_id);
    bus.unregisterObject(m_objectPath);
    m_busObject.reset();
    m_ownsBusName = false;
}

bool SingleInstance::askOverBus() const
{
    const QDBusMessage call =
        QDBusMessage::createMethodCall(m_id, m_objectPath, m_id, kPresentMethod);
    const QDBusMessage reply =
        QDBusConnection::sessionBus().call(call, QDBus::Block, kAnswerTimeoutMs);
    return reply.type() == QDBusMessage::ReplyMessage;
}

bool SingleInstance::ownSocket()
{
    // A lock that cannot be made is no proof that no one holds one: another
    // folder is tried, where a start that failed the same way looks too.
    for (const QString& folder : {m_runtimeFolder, fallbackFolder()}) {
        if (folder.isEmpty() || (folder != m_runtimeFolder && !ownPrivateFolder(folder)))
            continue;
        switch (lockIn(folder)) {
        case Lock::Held: return false;
        case Lock::Taken: return true;
        case Lock::Failed: continue;
        }
    }
    m_socketPath.clear();
    m_unguarded = true;
    return true;
}

SingleInstance::Lock SingleInstance::lockIn(const QString& folder)
{
    m_socketPath = folder + u'/' + m_id;
    m_socketLock = std::make_unique<QLockFile>(m_socketPath + QStringLiteral(".lock"));
    // Held for the life of the process: it goes stale only when the process
    // is gone, however long it runs.
    m_socketLock->setStaleLockTime(0);
    if (!m_socketLock->tryLock(0)) {
        const bool heldByAnother = m_socketLock->error() == QLockFile::LockFailedError;
        m_socketLock.reset();
        return heldByAnother ? Lock::Held : Lock::Failed;
    }
    // Whatever socket is left there belongs to a process that is gone.
    QLocalServer::removeServer(m_socketPath);
    if (!m_server.listen(m_socketPath))
        writeErrorLine(QStringLiteral("instancia: no se puede escuchar en %1: %2")
                           .arg(m_socketPath, m_server.errorString()));
    return Lock::Taken;
}

bool SingleInstance::askOverSocket() const
{
    const QDeadlineTimer deadline(kAnswerTimeoutMs);
    QLocalSocket socket;
    // The owner may have just taken the lock and not be listening yet.
    for (;;) {
        socket.connectToServer(m_socketPath);
        if (socket.waitForConnected(int(deadline.remainingTime())))
            break;
        if (deadline.hasExpired())
            return false;
        QThread::msleep(20);
    }
    socket.write(kPresentRequest);
    QByteArray answer;
    while (answer.size() < kPresentAnswer.size() && !deadline.hasExpired() &&
           socket.waitForReadyRead(int(deadline.remainingTime())))
        answer += socket.readAll();
    return answer == kPresentAnswer;
}

void SingleInstance::serve(QLocalSocket* client)
{
    client->setParent(this);
    // A client that says nothing, or too much, is dropped.
    auto* timeout = new QTimer(client);
    timeout->setSingleShot(true);
    connect(timeout, &QTimer::timeout, client, [client] {
        logRefused(QStringLiteral("socket"), QStringLiteral("sin petición a tiempo"));
        client->abort();
        client->deleteLater();
    });
    timeout->start(kAnswerTimeoutMs);
    connect(client, &QLocalSocket::disconnected, client, &QObject::deleteLater);
    connect(client, &QLocalSocket::readyRead, this, [this, client] {
        const QByteArray received = client->peek(kPresentRequest.size() + 1);
        if (received.size() < kPresentRequest.size() && kPresentRequest.startsWith(received))
            return; // the rest is on its way
        if (received != kPresentRequest) {
            logRefused(QStringLiteral("socket"),
                       QStringLiteral("%1 bytes que no son una petición").arg(received.size()));
            client->abort();
            client->deleteLater();
            return;
        }
        client->readAll();
        client->write(kPresentAnswer);
        client->flush();
        client->disconnectFromServer();
        emit presentRequested();
    });
}

} // namespace platform
