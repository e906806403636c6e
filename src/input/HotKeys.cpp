// SPDX-License-Identifier: GPL-3.0-or-later

#include "input/HotKeys.h"

#include "platform/HotKeyService.h"
#include "platform/system/StdErr.h"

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

HotKeys::HotKeys(QObject* parent) : QObject(parent) {}

HotKeys::~HotKeys() = default;

qsizetype HotKeys::registeredCount() const
{
    qsizetype count = 0;
    for (const hot_keys::HotKey& entry : hot_keys::kTable) {
        const platform::HotKeyBinding* binding =
            platform::bindingFor(m_bindings, quint32(entry.id));
        if (binding && binding->global())
            ++count;
    }
    return count;
}

void HotKeys::registerHotKeys()
{
    m_service = platform::HotKeyService::create();
    // Only queued for the main loop's next turn; a press still queued when
    // this object goes is dropped with it.
    m_service->installHandler([this](quint32 id) {
        QMetaObject::invokeMethod(
            this, [this, id] { emit pressed(int(id)); }, Qt::QueuedConnection);
    });
    std::vector<platform::HotKeyRequest> requests;
    m_bindings.clear();
    for (const hot_keys::HotKey& entry : hot_keys::kTable) {
        requests.push_back({entry.keysym, quint32(entry.id), QString::fromLatin1(entry.name),
                            QString::fromUtf16(entry.description)});
        m_bindings.push_back(
            {quint32(entry.id), std::nullopt, platform::HotKeyRefusal::NoAnswer, {}});
    }
    // A refusal does not stop the others. The answer may come at once or
    // after the launch has finished; nothing here waits for it.
    m_service->registerHotKeys(requests,
                               [this](const std::vector<platform::HotKeyBinding>& bindings) {
                                   takeHotKeyBindings(bindings);
                               });
}

void HotKeys::takeHotKeyBindings(const std::vector<platform::HotKeyBinding>& bindings)
{
    m_bindings = bindings;
    m_failed.clear();
    bool x11WindowsOnly = false;
    for (const hot_keys::HotKey& entry : hot_keys::kTable) {
        const platform::HotKeyBinding* binding = platform::bindingFor(bindings, quint32(entry.id));
        // A key that acts only inside X11 windows is no global hot key.
        if (!binding || !binding->global())
            m_failed.append(QString::fromUtf16(entry.label));
        x11WindowsOnly = x11WindowsOnly || (binding && binding->x11WindowsOnly);
    }
    emit bindingsChanged();
    // One line per start, with the first answer; later changes only show in
    // the help.
    if (!m_reported) {
        m_reported = true;
        platform::writeErrorLine(hot_keys::statusLine(registeredCount(), m_failed));
        if (x11WindowsOnly)
            platform::writeErrorLine(hot_keys::kX11WindowsOnlyLine);
    }
}
