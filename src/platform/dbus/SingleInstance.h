#pragma once

#include <QLocalServer>
#include <QObject>
#include <QString>
#include <memory>

class QLocalSocket;
class QLockFile;

namespace platform {

// One prompter per user. The first process to start owns the instance: a
// well-known name on the session bus and, for starts that have no bus, a
// local socket in the user's runtime folder ($XDG_RUNTIME_DIR, which only the
// user may enter). A later start asks the owner to come forward and exits, so
// only one process ever writes the script and the settings.
//
// Both channels take one request, "come forward", and nothing else: on the
// bus the method Present() of the interface named like the bus name, on the
// socket the line "present". Anything else is refused and logged.
class SingleInstance : public QObject {
    Q_OBJECT

public:
    enum class Claim {
        Owned,      // this process is the prompter now
        HandedOver, // another one is, and was asked to come forward
        Unanswered, // another one is, but did not answer in time
    };

    // id is the application id: the bus name and interface, the object path
    // (its dots as slashes) and the socket's name.
    explicit SingleInstance(const QString& id, QObject* parent = nullptr);
    ~SingleInstance() override;

    // Claims the instance for this process or, when another one owns it,
    // asks that one to come forward. Waits at most about a second.
    Claim claim();

    // Where the socket is ("" when the user has no runtime folder of their
    // own to put it in).
    QString socketPath() const { return m_socketPath; }

signals:
    // Another start asked the running prompter to come forward.
    void presentRequested();

private:
    bool ownBusName();
    void releaseBusName();
    bool askOverBus() const;
    // False when another process holds the socket; true when this one does
    // now, or when no socket can be had at all.
    bool ownSocket();
    bool askOverSocket() const;
    void serve(QLocalSocket* client);

    const QString m_id;
    const QString m_objectPath;
    QString m_socketPath;
    bool m_ownsBusName = false;
    std::unique_ptr<QObject> m_busObject;
    std::unique_ptr<QLockFile> m_socketLock;
    QLocalServer m_server;
};

} // namespace platform
