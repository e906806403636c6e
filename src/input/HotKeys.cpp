// SPDX-License-Identifier: GPL-3.0-or-later

#include "input/HotKeys.h"

#include "app/App.h"
#include "app/Globals.h"
#include "app/KeyPanel.h"
#include "platform/HotKeyService.h"
#include "platform/system/StdErr.h"
#include "platform/widgets/Views.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace hot_keys {

namespace {

QString boolText(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

} // namespace

QString statusLine(qsizetype registered, const QStringList& failed)
{
    QStringList quoted;
    for (const QString& label : failed)
        quoted << u'"' + label + u'"';
    return QStringLiteral("atajos registrados: %1/%2 fallidos: [%3]")
        .arg(registered)
        .arg(kTable.size())
        .arg(quoted.join(QStringLiteral(", ")));
}

QString traceBefore(int id, bool visible, bool clickThrough, bool playing)
{
    return QStringLiteral("hotkey %1 -> visible=%2 clickThrough=%3 playing=%4")
        .arg(id)
        .arg(boolText(visible), boolText(clickThrough), boolText(playing));
}

QString traceAfter(bool visible, bool clickThrough, bool playing, bool banner)
{
    return QStringLiteral("  tras: visible=%1 clickThrough=%2 playing=%3 banner=%4")
        .arg(boolText(visible), boolText(clickThrough), boolText(playing), boolText(banner));
}

} // namespace hot_keys

void hotKeyHandler(quint32 id)
{
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [id] {
            if (appRef)
                appRef->hotKey(int(id));
        },
        Qt::QueuedConnection);
}

void App::registerHotKeys()
{
    hotKeyService = platform::HotKeyService::create();
    hotKeyService->installHandler(&hotKeyHandler);
    std::vector<platform::HotKeyRequest> requests;
    hotBindings.clear();
    for (const hot_keys::HotKey& entry : hot_keys::kTable) {
        requests.push_back({entry.keysym, quint32(entry.id), QString::fromLatin1(entry.name),
                            QString::fromUtf16(entry.description)});
        hotBindings.push_back(
            {quint32(entry.id), std::nullopt, platform::HotKeyRefusal::NoAnswer, {}});
    }
    // A refusal does not stop the others. The answer may come at once or
    // after the launch has finished; nothing here waits for it.
    hotKeyService->registerHotKeys(requests,
                                   [this](const std::vector<platform::HotKeyBinding>& bindings) {
                                       takeHotKeyBindings(bindings);
                                   });
}

void App::takeHotKeyBindings(const std::vector<platform::HotKeyBinding>& bindings)
{
    hotBindings = bindings;
    hotRefs.clear();
    hotFailed.clear();
    bool x11WindowsOnly = false;
    for (const hot_keys::HotKey& entry : hot_keys::kTable) {
        const platform::HotKeyBinding* binding = platform::bindingFor(bindings, quint32(entry.id));
        // A key that acts only inside X11 windows is no global hot key.
        if (binding && binding->global())
            hotRefs.append(*binding->reference);
        else
            hotFailed.append(QString::fromUtf16(entry.label));
        x11WindowsOnly = x11WindowsOnly || (binding && binding->x11WindowsOnly);
    }
    showHotKeysInTexts();
    // One line per start, with the first answer; later changes only show in
    // the help.
    if (!hotKeysReported) {
        hotKeysReported = true;
        platform::writeErrorLine(hot_keys::statusLine(hotRefs.size(), hotFailed));
        if (x11WindowsOnly)
            platform::writeErrorLine(hot_keys::kX11WindowsOnlyLine);
    }
}

void App::hotKey(int id)
{
    if (testMode)
        platform::writeErrorLine(
            hot_keys::traceBefore(id, panel->isOnScreen(), clickThrough, playing));
    // An id the table does not have does nothing.
    switch (hot_keys::Id(quint32(id))) {
    case hot_keys::Id::ToggleVisible: toggleVisible(); break;
    case hot_keys::Id::TogglePlay: showAndTogglePlay(); break;
    case hot_keys::Id::ToggleClickThrough: toggleClickThrough(); break;
    }
    if (testMode)
        platform::writeErrorLine(
            hot_keys::traceAfter(panel->isOnScreen(), clickThrough, playing, !banner->isHidden()));
}
