// SPDX-License-Identifier: GPL-3.0-or-later

#include "testmodes/TestModes.h"

#include "app/App.h"
#include "app/KeyPanel.h"
#include "platform/system/Files.h"
#include "platform/widgets/Controls.h"
#include "platform/x11/WindowSystem.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QPixmap>
#include <QTimer>

namespace test_modes {

bool isTestRun(const QStringList& arguments)
{
    return arguments.contains(QStringLiteral("--test-magenta")) ||
           arguments.contains(QStringLiteral("--snapshot"));
}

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

void App::setUpTestMode(const QStringList& arguments)
{
    // Set from code, so no action is sent and nothing reaches the settings.
    wBg->setColor(QColor::fromRgbF(1, 0, 1, 1));
    sOpacity->setDoubleValue(1.0);
    applyStyle();

    // A size change makes the panel resize, which lays everything out again.
    panel->setFrame(test_modes::kTestFrame);
    panel->update();

    // Overrides the stored "invisible" setting for this run only.
    platform::setExcludedFromCapture(panel, arguments.contains(QStringLiteral("--invisible")));

    // A precise timer: the default coarse one may fire up to 5 % early, and
    // the run must last its full 16 seconds.
    auto* end = new QTimer(this);
    end->setObjectName(QStringLiteral("testRunEnd"));
    end->setSingleShot(true);
    end->setTimerType(Qt::PreciseTimer);
    connect(end, &QTimer::timeout, this, [] { QCoreApplication::quit(); });
    end->start(test_modes::kTestRunMs);
}

void App::setUpSnapshot(const QStringList& arguments, const QString& path)
{
    if (arguments.contains(QStringLiteral("--demo"))) {
        // Set as a whole from code: the text view tells no delegate, so the
        // demo text is never saved over the user's script.
        tv->setString(test_modes::demoText());
        applyStyle();
    }
    QTimer::singleShot(test_modes::kScrollDelayMs, this, [this, path] { runSnapshotScroll(path); });
}

void App::runSnapshotScroll(const QString& path)
{
    scrollTo(test_modes::kSnapshotPosition);
    QTimer::singleShot(test_modes::kCaptureDelayMs, this,
                       [this, path] { runSnapshotCapture(path); });
}

void App::runSnapshotCapture(const QString& path)
{
    // The run ends whether or not the image could be written.
    captureSnapshot(path);
    QCoreApplication::quit();
}

bool App::captureSnapshot(const QString& path) const
{
    QWidget* content = panel->contentView();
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
