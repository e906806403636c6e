// SPDX-License-Identifier: GPL-3.0-or-later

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
// lock and a local socket in the user's runtime folder ($XDG_RUNTIME_DIR,
// which only the user may enter) or, where no lock can be made there (a full
// or read-only folder, or none), in a folder of the user's cache that only
// the user may enter. A later start asks the owner to come forward and exits, so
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
        Unguarded,  // this process is the prompter, but no lock could be had
                    // anywhere: a second start would not know of it
    };

    // id is the application id: the bus name and interface, the object path
    // (its dots as slashes) and the socket's name.
    explicit SingleInstance(const QString& id, QObject* parent = nullptr);
    ~SingleInstance() override;

    // Claims the instance for this process or, when another one owns it,
    // asks that one to come forward. Waits at most about a second.
    Claim claim();

    // Where the socket is, in whichever folder the lock was found or taken
    // ("" when there was none).
    QString socketPath() const { return m_socketPath; }
    // The folder of the user's cache used when the runtime folder cannot
    // hold the lock.
    static QString fallbackFolder();

signals:
    // Another start asked the running prompter to come forward.
    void presentRequested();

private:
    bool ownBusName();
    void releaseBusName();
    bool askOverBus() const;
    // False when another process holds the socket; true when this one does
    // now, or when no lock can be had at all (then m_unguarded).
    bool ownSocket();
    enum class Lock { Taken, Held, Failed };
    Lock lockIn(const QString& folder);
    bool askOverSocket() const;
    void serve(QLocalSocket* client);

    const QString m_id;
    const QString m_objectPath;
    QString m_runtimeFolder;
    QString m_socketPath;
    bool m_ownsBusName = false;
    bool m_unguarded = false;
    std::unique_ptr<QObject> m_busObject;
    std::unique_ptr<QLockFile> m_socketLock;
    QLocalServer m_server;
};

} // namespace platform
