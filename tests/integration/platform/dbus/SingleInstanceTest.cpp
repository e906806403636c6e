// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/dbus/SingleInstance.h"

#include "support/FullDisk.h"
#include "support/Sandbox.h"
#include "support/StdErrCapture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTest>
#include <future>

using platform::SingleInstance;

namespace {

// Also the file name of the socket: the tests expect it directly under the runtime folder or the
// fallback folder.
const QString kId = QStringLiteral("app.quillora.Test");

// A second start, in a thread of its own: it blocks while it waits for the
// answer that this thread's event loop gives.
std::future<SingleInstance::Claim> claimElsewhere()
{
    // The async policy forces a new thread. A deferred call would run inside get() on this thread
    // and block the very event loop that has to answer it. The instance is a temporary, so it is
    // gone again once claim() has returned.
    return std::async(std::launch::async, [] { return SingleInstance(kId).claim(); });
}

SingleInstance::Claim waitFor(std::future<SingleInstance::Claim>& claim)
{
    // Polls with a zero timeout so that the event loop keeps running and the first instance can
    // answer. After five seconds the check fails, but get() still waits for the thread to finish.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return claim.wait_for(std::chrono::seconds(0)) == std::future_status::ready; },
        5000));
    return claim.get();
}

// What the running prompter answers to raw bytes on its socket.
QByteArray answerTo(const QString& socketPath, const QByteArray& request)
{
    // The references captured here stay valid because the result is collected before the function
    // returns.
    auto answer = std::async(std::launch::async, [&] {
        QLocalSocket socket;
        socket.connectToServer(socketPath);
        if (!socket.waitForConnected(1000))
            return QByteArrayLiteral("<no connection>");
        socket.write(request);
        socket.waitForBytesWritten(1000);
        QByteArray received;
        // Reads until the other side closes or two seconds pass without data. An empty result thus
        // means no answer, while a failed connection is told apart by its own text.
        while (socket.waitForReadyRead(2000))
            received += socket.readAll();
        return received;
    });
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return answer.wait_for(std::chrono::seconds(0)) == std::future_status::ready; },
        5000));
    return answer.get();
}

} // namespace

class SingleInstanceTest : public Sandbox {
protected:
    // Points the runtime folder into a small file system that is then
    // filled, so no lock file can be written there.
    static void useFullRuntimeFolder(FullDisk& disk)
    {
        const QString runtime = disk.path() + QStringLiteral("/runtime");
        QDir().mkpath(runtime);
        // Access for the owner alone, as the XDG rules ask of a runtime folder. The folder has to
        // be made before the disk is filled, while there is still room for it.
        QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", runtime.toUtf8());
    }
};

TEST_F(SingleInstanceTest, TheSecondStartHandsOverToTheFirst)
{
    SingleInstance first(kId);
    ASSERT_EQ(first.claim(), SingleInstance::Claim::Owned);
    EXPECT_EQ(first.socketPath(), runtimeFolder() + u'/' + kId);
    QSignalSpy presented(&first, &SingleInstance::presentRequested);

    // Two rounds, because the first instance must go on listening after it has served one start.
    // The count is checked without a further wait, so the signal has to be out by the time the
    // second start has its answer.
    for (int start = 1; start <= 2; ++start) {
        auto second = claimElsewhere();
        EXPECT_EQ(waitFor(second), SingleInstance::Claim::HandedOver) << "start " << start;
        EXPECT_EQ(presented.count(), start);
    }
}

TEST_F(SingleInstanceTest, AStartAfterTheFirstIsGoneOwnsTheInstance)
{
    {
        SingleInstance first(kId);
        ASSERT_EQ(first.claim(), SingleInstance::Claim::Owned);
    }
    // A socket left behind by a process that was killed is no owner.
    QFile(runtimeFolder() + u'/' + kId).open(QIODevice::WriteOnly);
    SingleInstance next(kId);
    EXPECT_EQ(next.claim(), SingleInstance::Claim::Owned);
    QSignalSpy presented(&next, &SingleInstance::presentRequested);
    // Owning the instance is not enough: the new owner must also listen in place of the leftover
    // file, which a further start shows.
    auto later = claimElsewhere();
    EXPECT_EQ(waitFor(later), SingleInstance::Claim::HandedOver);
    EXPECT_EQ(presented.count(), 1);
}

TEST_F(SingleInstanceTest, TheSocketTakesOnlyItsOneRequest)
{
    SingleInstance first(kId);
    ASSERT_EQ(first.claim(), SingleInstance::Claim::Owned);
    QSignalSpy presented(&first, &SingleInstance::presentRequested);
    StdErrCapture err;
    // A wrong word, the right word without its line break, extra data after it, the wrong case,
    // and 4096 bytes with no line break.
    const QByteArray refused[] = {"quit\n", "present", "present\nquit\n", "PRESENT\n",
                                  QByteArray(4096, 'x')};
    for (const QByteArray& request : refused)
        EXPECT_EQ(answerTo(first.socketPath(), request), QByteArray())
            << request.left(20).constData();
    EXPECT_EQ(presented.count(), 0);
    EXPECT_EQ(err.lines({QStringLiteral("instancia: petición rechazada")}).size(),
              std::size(refused));

    // The right request still works after five refusals, so a bad one does not shut the socket.
    EXPECT_EQ(answerTo(first.socketPath(), "present\n"), "ok\n");
    EXPECT_EQ(presented.count(), 1);
}

TEST_F(SingleInstanceTest, ARuntimeFolderThatCannotHoldTheLockSendsBothStartsToTheFallback)
{
    FullDisk disk(home() + QStringLiteral("/small"));
    if (!disk.mounted())
        GTEST_SKIP() << "mounting a tmpfs needs root";
    useFullRuntimeFolder(disk);
    disk.fill();

    SingleInstance first(kId);
    ASSERT_EQ(first.claim(), SingleInstance::Claim::Owned);
    EXPECT_EQ(first.socketPath(), SingleInstance::fallbackFolder() + u'/' + kId);
    EXPECT_TRUE(first.socketPath().startsWith(cacheHome()));
    // The mask leaves out Qt's "user" bits (0x0700), which describe the user running the test, and
    // compares owner, group and others.
    EXPECT_EQ(QFileInfo(SingleInstance::fallbackFolder()).permissions() & 0x7077,
              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner)
        << "the user's alone";
    QSignalSpy presented(&first, &SingleInstance::presentRequested);
    auto second = claimElsewhere();
    EXPECT_EQ(waitFor(second), SingleInstance::Claim::HandedOver) << "never two prompters";
    EXPECT_EQ(presented.count(), 1);
}

TEST_F(SingleInstanceTest, WithNoLockAnywhereTheStartOpensAndSaysSo)
{
    FullDisk disk(home() + QStringLiteral("/small"));
    if (!disk.mounted())
        GTEST_SKIP() << "mounting a tmpfs needs root";
    useFullRuntimeFolder(disk);
    // The fallback folder lies under the cache folder, so moving that onto the full disk as well
    // leaves no place for a lock.
    qputenv("XDG_CACHE_HOME", (disk.path() + QStringLiteral("/cache")).toUtf8());
    disk.fill();

    StdErrCapture err;
    SingleInstance only(kId);
    // A result of its own, neither Owned nor HandedOver: the start may go on, but nothing keeps a
    // second copy out, and the one line on standard error tells the user so.
    EXPECT_EQ(only.claim(), SingleInstance::Claim::Unguarded);
    EXPECT_EQ(err.lines({QStringLiteral("instancia: ")}),
              QStringList{QStringLiteral(
                  "instancia: no se puede tomar el cerrojo en ninguna carpeta; una segunda copia "
                  "podría sobrescribir los cambios de esta")});
}
