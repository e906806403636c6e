// SPDX-License-Identifier: GPL-3.0-or-later

#include "storage/SettingsTable.h"

#include "storage/ColorRecord.h"
#include "storage/Settings.h"

namespace settings {

// The fallback stands in for a missing key, a value of another kind and a number that is not
// finite. A finite number is returned as stored, with no range check here.
double read(const Settings& store, const Number& setting)
{
    return store.number(key(setting)).value_or(setting.fallback);
}

// A stored number 1 is not a Boolean, so it gives the fallback.
bool read(const Settings& store, const Flag& setting)
{
    return store.boolean(key(setting)).value_or(setting.fallback);
}

QColor read(const Settings& store, const Colour& setting)
{
    return colour(store, key(setting), setting.fallback);
}

QColor colour(const Settings& store, const QString& key, const QColor& fallback)
{
    const auto bytes = store.data(key);
    if (!bytes)
        return fallback;
    // Bytes that do not decode as a colour count as absent too.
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

// The three numbers are always listed, a colour only when it could be archived.
// Settings::setValues changes just the keys it is given, so a colour left out keeps its stored
// value.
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
