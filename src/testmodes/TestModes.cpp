// SPDX-License-Identifier: GPL-3.0-or-later

#include "testmodes/TestModes.h"

#include "platform/system/Files.h"
#include "platform/widgets/Geometry.h"
#include "playback/Playback.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QPixmap>
#include <QTimer>
#include <QWidget>

namespace test_modes {

QString demoText()
{
    QStringList paragraphs;
    for (int n = 1; n <= 16; ++n) {
        paragraphs << QStringLiteral("Párrafo %1. Este es un guion de prueba para comprobar el "
                                     "mapa del texto.")
                          .arg(n);
    }
    return paragraphs.join(QStringLiteral("\n\n"));
}

std::optional<QString> snapshotPath(const QStringList& arguments)
{
    const qsizetype at = arguments.indexOf(QStringLiteral("--snapshot"));
    if (at < 0 || at + 1 >= arguments.size())
        return std::nullopt;
    return arguments.at(at + 1);
}

} // namespace test_modes

TestModes::TestModes(const CommandLine& options, Playback& playback, Panel panel, QObject* parent)
    : QObject(parent), m_options(options), m_playback(playback), m_panel(std::move(panel))
{
}

void TestModes::start()
{
    if (m_options.testMagenta)
        setUpTestMode();
    else if (m_options.snapshot)
        // A snapshot for a bug report changes nothing of the user's, not
        // even the frame where the window manager placed the panel. (The
        // test run's own frame is remembered like any move.)
        m_panel.stopSavingFrame();
    if (m_options.snapshotPath)
        setUpSnapshot(*m_options.snapshotPath);
}

void TestModes::setUpTestMode()
{
    m_panel.showTestLook();

    // A size change makes the panel resize, which lays everything out again.
    m_panel.place(platform::placeFromBottomLeft(platform::primaryScreenGeometry(),
                                                test_modes::kTestOffset, test_modes::kTestSize));

    // Overrides the stored "invisible" setting for this run only.
    m_panel.setExcludedFromCapture(m_options.invisible);

    // A precise timer: the default coarse one may fire up to 5 % early, and
    // the run must last its full 16 seconds.
    auto* end = new QTimer(this);
    end->setObjectName(QStringLiteral("testRunEnd"));
    end->setSingleShot(true);
    end->setTimerType(Qt::PreciseTimer);
    connect(end, &QTimer::timeout, this, [] { QCoreApplication::quit(); });
    end->start(test_modes::kTestRunMs);
}

void TestModes::setUpSnapshot(const QString& path)
{
    if (m_options.demo) {
        // Set as a whole from code: the text view tells no edit policy, so
        // the demo text is never saved over the user's script.
        m_panel.showText(test_modes::demoText());
    }
    QTimer::singleShot(test_modes::kScrollDelayMs, this, [this, path] { runSnapshotScroll(path); });
}

void TestModes::runSnapshotScroll(const QString& path)
{
    m_playback.scrollTo(test_modes::kSnapshotPosition);
    QTimer::singleShot(test_modes::kCaptureDelayMs, this,
                       [this, path] { runSnapshotCapture(path); });
}

void TestModes::runSnapshotCapture(const QString& path)
{
    // The run ends whether or not the image could be written.
    captureSnapshot(path);
    QCoreApplication::quit();
}

bool TestModes::captureSnapshot(const QString& path) const
{
    QWidget* content = m_panel.content();
    if (!content)
        return false;
    const QPixmap image = content->grab();
    if (image.isNull())
        return false;
    QByteArray png;
    QBuffer buffer(&png);
    if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG") || png.isEmpty())
        return false;
    // Atomic, so an image that cannot be written whole leaves any file that
    // was there untouched instead of half replaced.
    return platform::writeFileAtomically(path, png);
}
