// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <QVariant>
#include <optional>
#include <utility>

class Settings;

// Every setting the prompter keeps in the settings file: its key, the kind
// it is stored as, what a reader takes when it is absent or of another kind,
// and the range of the control that sets it. Nothing is registered with the
// store: each reader applies the default given here, and no reader clamps a
// stored value into its range (the control it is handed to does).
//
// The keys and the stored forms are those of files already written: they
// never change.
namespace settings {

// A finite number.
struct Number {
    const char* key;
    double fallback;
    double minimum;
    double maximum;
};

// A Boolean.
struct Flag {
    const char* key;
    bool fallback;
};

// A colour record (ColorRecord.h).
struct Colour {
    const char* key;
    Qt::GlobalColor fallback;
};

// Text, with no default: absent means that nothing was stored.
struct Text {
    const char* key;
};

inline constexpr Number kSpeed{"speed", 40, 5, 220};     // points per second
inline constexpr Number kSize{"size", 48, 18, 120};      // the text's size in points
inline constexpr Number kOpacity{"opacity", 0.35, 0, 1}; // of the background
inline constexpr Colour kTextColor{"textColor", Qt::white};
inline constexpr Colour kBgColor{"bgColor", Qt::black};
inline constexpr Flag kInvisible{"invisible", false}; // left out of screen captures
inline constexpr Flag kMap{"map", true};              // the mini map shows
// The panel's frame as frame_text writes it, stored under the panel's
// autosave name.
inline constexpr Text kPanelFrame{"QuilloraWin"};

template <typename Setting> QString key(const Setting& setting)
{
    return QString::fromLatin1(setting.key);
}

// What the store holds under the setting, or its default.
double read(const Settings& store, const Number& setting);
bool read(const Settings& store, const Flag& setting);
QColor read(const Settings& store, const Colour& setting);
// The colour stored under key, or fallback when nothing readable is.
QColor colour(const Settings& store, const QString& key, const QColor& fallback);

// One value as Settings::setValues takes it.
using Entry = std::pair<QString, QVariant>;
Entry entry(const Number& setting, double value);
Entry entry(const Flag& setting, bool value);
// Nothing for a colour that cannot be stored (an invalid one).
std::optional<Entry> colourEntry(const QString& key, const QColor& colour);

// The five style values: what the control bar's sliders and colour buttons
// hold, each at its default until the bar is built.
struct StyleValues {
    double speed = kSpeed.fallback;
    double size = kSize.fallback;
    double opacity = kOpacity.fallback;
    QColor textColor = kTextColor.fallback;
    QColor backgroundColor = kBgColor.fallback;
};

// The entries of the one write that stores all five; a colour that cannot
// be stored is left out, and its key keeps the value it had.
QList<Entry> entries(const StyleValues& values);

} // namespace settings
