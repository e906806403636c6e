// SPDX-License-Identifier: GPL-3.0-or-later

#include "storage/Settings.h"

#include "app/App.h"
#include "storage/ColorRecord.h"
#include "storage/Defaults.h"

namespace settings {

double read(const Defaults& store, const Number& setting)
{
    return store.number(key(setting)).value_or(setting.fallback);
}

bool read(const Defaults& store, const Flag& setting)
{
    return store.boolean(key(setting)).value_or(setting.fallback);
}

QColor read(const Defaults& store, const Colour& setting)
{
    return colour(store, key(setting), setting.fallback);
}

QColor colour(const Defaults& store, const QString& key, const QColor& fallback)
{
    const auto bytes = store.data(key);
    if (!bytes)
        return fallback;
    return color_record::decode(*bytes).value_or(fallback);
}

Entry entry(const Number& setting, double value)
{
    return {key(setting), value};
}

Entry entry(const Flag& setting, bool value)
{
    return {key(setting), value};
}

std::optional<Entry> colourEntry(const QString& key, const QColor& colour)
{
    if (const auto record = color_record::archive(colour))
        return Entry{key, *record};
    return std::nullopt;
}

QList<Entry> entries(const StyleValues& values)
{
    QList<Entry> list{entry(kSpeed, values.speed), entry(kSize, values.size),
                      entry(kOpacity, values.opacity)};
    for (const auto& [setting, colour] :
         {std::pair{kTextColor, values.textColor}, std::pair{kBgColor, values.backgroundColor}}) {
        if (auto stored = colourEntry(key(setting), colour))
            list.append(std::move(*stored));
    }
    return list;
}

} // namespace settings

QColor App::color(const QString& key, const QColor& fallback) const
{
    return settings::colour(d, key, fallback);
}

void App::save(const QColor& color, const QString& key)
{
    // A colour that cannot be stored is not; the previous value stays.
    if (const auto stored = settings::colourEntry(key, color))
        store({*stored});
}

void App::changed()
{
    // A test run's look (magenta, opaque) is in the controls: storing them
    // would hand it to the next normal start.
    if (testMode) {
        applyStyle();
        return;
    }
    const settings::StyleValues values = styleValues();
    speed = values.speed;
    // The five values go to disk in one write: a slider drag sends many
    // actions, and one atomic, synced file per action is enough.
    store(settings::entries(values));
    applyStyle();
    emit styleChanged();
}

void App::store(const QList<std::pair<QString, QVariant>>& values)
{
    // The value stays in use either way; the notice says it is not kept.
    QString reason;
    noteSettingsWrite(d.setValues(values, &reason), reason);
}
