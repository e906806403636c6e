// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/dbus/PortalRequests.h"

#include <QChar>
#include <QDBusArgument>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <utility>

namespace platform::portal {

// Translates between the portal's shortcut lists and the program's hot key bindings, and matches
// portal answers to the requests that wait for them. A list read by shortcutsOf or shortcutsIn
// goes to bindingsFrom or applyChanges, which look requests up by name through triggerOf and
// record the outcome through bind. RequestBook works apart from that: a path is entered with
// expect, renamed by moved if the reply names another, and used up by answer or drop. Presses
// sorts new presses from repeats by the time of the last announcement.
QDBusArgument& operator<<(QDBusArgument& argument, const Shortcut& shortcut)
{
    argument.beginStructure();
    argument << shortcut.id << shortcut.properties;
    argument.endStructure();
    return argument;
}

// Reads the fields in the order operator<< writes them. Together they form the D-Bus type
// (sa{sv}), the element shape that shortcutsIn checks for.
const QDBusArgument& operator>>(const QDBusArgument& argument, Shortcut& shortcut)
{
    argument.beginStructure();
    argument >> shortcut.id >> shortcut.properties;
    argument.endStructure();
    return argument;
}

void registerTypes()
{
    // By name too: a slot that takes a path is matched to a signal by its
    // parameters' type names, which are known only once registered.
    qRegisterMetaType<QDBusObjectPath>();
    qDBusRegisterMetaType<Shortcut>();
    qDBusRegisterMetaType<Shortcuts>();
}

namespace {

QString senderPart(const QString& uniqueName)
{
    // An object path element may hold only letters, digits and underscores, so neither the colon
    // nor the dots of a unique name can stay.
    QString part = uniqueName.startsWith(u':') ? uniqueName.mid(1) : uniqueName;
    return part.replace(u'.', u'_');
}

} // namespace

QString requestPath(const QString& uniqueName, const QString& token)
{
    return QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2")
        .arg(senderPart(uniqueName), token);
}

QString sessionPath(const QString& uniqueName, const QString& token)
{
    return QStringLiteral("/org/freedesktop/portal/desktop/session/%1/%2")
        .arg(senderPart(uniqueName), token);
}

QString preferredTrigger(quint32 keysym)
{
    // The bound comes first: it keeps letters beyond ASCII out, which isLetter would accept, and
    // makes the narrowing to char16_t below lossless. 0x74 (t) gives "CTRL+ALT+T", while 0x31 (the
    // digit 1) gives nothing.
    if (keysym > 0x7F || !QChar::isLetter(char32_t(keysym)))
        return {};
    return QStringLiteral("CTRL+ALT+") + QChar(char16_t(keysym)).toUpper();
}

Shortcuts shortcutsOf(const QVariantMap& results)
{
    return shortcutsIn(results.value(QStringLiteral("shortcuts")));
}

Shortcuts shortcutsIn(const QVariant& value)
{
    if (!value.canConvert<QDBusArgument>())
        return {};
    const auto argument = value.value<QDBusArgument>();
    // The extraction opens a structure per entry and reads a string and a dictionary from it, so a
    // value of any other shape is turned away before reading starts.
    if (argument.currentSignature() != QLatin1String("a(sa{sv})"))
        return {};
    Shortcuts shortcuts;
    argument >> shortcuts;
    return shortcuts;
}

namespace {

// The keys a listed shortcut is triggered by, or nothing when it is not
// listed; an empty text when it is listed without keys.
std::optional<QString> triggerOf(const Shortcuts& shortcuts, const QString& name)
{
    for (const Shortcut& shortcut : shortcuts) {
        if (shortcut.id == name)
            return shortcut.properties.value(QStringLiteral("trigger_description")).toString();
    }
    return std::nullopt;
}

void bind(HotKeyBinding& binding, const QString& trigger, quintptr reference)
{
    // Blank text counts as no keys. The old reference and trigger are cleared because applyChanges
    // passes in bindings that may have been registered until now.
    if (trigger.trimmed().isEmpty()) {
        binding.reference.reset();
        binding.refusal = HotKeyRefusal::NotAssigned;
        binding.trigger.clear();
        return;
    }
    binding.reference = reference;
    binding.trigger = trigger;
}

} // namespace

std::vector<HotKeyBinding> bindingsFrom(const std::vector<HotKeyRequest>& requests, uint response,
                                        const Shortcuts& bound)
{
    std::vector<HotKeyBinding> bindings;
    for (size_t i = 0; i < requests.size(); ++i) {
        HotKeyBinding binding;
        binding.id = requests[i].id;
        binding.refusal =
            response == Success ? HotKeyRefusal::NotAssigned : HotKeyRefusal::NotAllowed;
        // The list is looked at only on success; after a cancelled request even a listed shortcut
        // stays NotAllowed.
        if (response == Success) {
            // References are the request's index plus one, so three requests get 1, 2 and 3 and
            // none gets 0. applyChanges counts the same way, so a shortcut keeps its reference
            // when its keys change.
            if (const auto trigger = triggerOf(bound, requests[i].name))
                bind(binding, *trigger, quintptr(i) + 1);
        }
        bindings.push_back(binding);
    }
    return bindings;
}

bool bindsAll(const std::vector<HotKeyRequest>& requests, const Shortcuts& listed)
{
    for (const HotKeyRequest& request : requests) {
        const auto trigger = triggerOf(listed, request.name);
        if (!trigger || trigger->trimmed().isEmpty())
            return false;
    }
    return true;
}

void applyChanges(std::vector<HotKeyBinding>& bindings, const std::vector<HotKeyRequest>& requests,
                  const Shortcuts& changed)
{
    // Bindings and requests are paired by position, so both must keep the order bindingsFrom gave
    // them.
    for (size_t i = 0; i < requests.size() && i < bindings.size(); ++i) {
        if (const auto trigger = triggerOf(changed, requests[i].name))
            bind(bindings[i], *trigger, quintptr(i) + 1);
    }
}

QString RequestBook::nextToken()
{
    return QStringLiteral("quillora%1").arg(++m_counter);
}

void RequestBook::expect(const QString& path, Answer answer)
{
    m_waiting.emplace(path, std::move(answer));
}

void RequestBook::moved(const QString& predicted, const QString& actual)
{
    if (predicted == actual || !m_waiting.contains(predicted))
        return;
    m_waiting.insert(actual, m_waiting.take(predicted));
    // The portal's answer and its reply to the call travel separately; the
    // answer may have been read first.
    for (qsizetype i = 0; i < m_early.size(); ++i) {
        if (m_early[i].path == actual) {
            // Removed and copied before it is delivered: the handler may come back into this book
            // and change m_early, which is also why the loop ends right after.
            const EarlyAnswer early = m_early.takeAt(i);
            answer(early.path, early.response, early.results);
            return;
        }
    }
}

bool RequestBook::answer(const QString& path, uint response, const QVariantMap& results)
{
    const auto found = m_waiting.find(path);
    if (found == m_waiting.end()) {
        // With eight answers kept, a ninth pushes out the oldest.
        if (m_early.size() == kEarlyAnswersKept)
            m_early.removeFirst();
        m_early.append({path, response, results});
        return false;
    }
    // Taken out first: the answer may make the next request.
    const Answer answer = std::move(found.value());
    m_waiting.erase(found);
    if (answer)
        answer(response, results);
    return true;
}

void RequestBook::drop(const QString& path)
{
    // An answer that still comes to this path later is treated as a stray one and kept among the
    // early answers.
    m_waiting.remove(path);
}

bool Presses::activated(const QString& id, double now)
{
    const auto held = m_lastSeen.find(id);
    const bool repeat = held != m_lastSeen.end() && now - held.value() < kRepeatGapSeconds;
    // Refreshed on repeats too, so the gap runs from the last announcement, not from the start of
    // the press. Activations at 10.0, 10.6 and 11.2 are one press; the next at 12.0, 0.8 seconds
    // on, begins another.
    m_lastSeen.insert(id, now);
    return !repeat;
}

void Presses::deactivated(const QString& id)
{
    m_lastSeen.remove(id);
}

} // namespace platform::portal
