// SPDX-License-Identifier: GPL-3.0-or-later

// The text that comes from outside at every start: the settings file and the
// panel's frame stored in it. Whatever the bytes, parsing must not crash or
// misbehave (the sanitizers watch), a parsed file written back must read
// back the same, and a stored frame must open with its top strip on a
// screen.
#include "platform/widgets/Geometry.h"
#include "storage/FrameText.h"
#include "storage/SettingsFormat.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));

    const QByteArray written = settings_format::serialize(settings_format::parse(bytes));
    if (settings_format::serialize(settings_format::parse(written)) != written)
        std::abort();

    if (const auto frame = frame_text::parse(QString::fromUtf8(bytes))) {
        if (frame_text::parse(frame_text::format(*frame)) != frame)
            std::abort();
        const QList<QRect> screens{QRect(0, 0, 1280, 800), QRect(1280, -200, 1920, 1080)};
        const auto opened = platform::reachableFrame(*frame, screens, 22);
        if (!opened)
            std::abort();
        const QRect strip(opened->x(), opened->y(), opened->width(), 22);
        if (!screens[0].contains(strip) && !screens[1].contains(strip))
            std::abort();
    }
    return 0;
}
