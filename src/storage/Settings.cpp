#include "app/App.h"
#include "platform/widgets/Controls.h"
#include "storage/ColorRecord.h"

QColor App::color(const QString& key, const QColor& fallback) const
{
    const auto bytes = d.data(key);
    if (!bytes)
        return fallback;
    return color_record::decode(*bytes).value_or(fallback);
}

void App::save(const QColor& color, const QString& key)
{
    // A colour that cannot be stored is not; the previous value stays.
    if (const auto record = color_record::archive(color))
        store({{key, *record}});
}

void App::changed()
{
    // A test run's look (magenta, opaque) is in the controls: storing them
    // would hand it to the next normal start.
    if (testMode) {
        applyStyle();
        return;
    }
    speed = sSpeed->doubleValue();
    // The five values go to disk in one write: a slider drag sends many
    // actions, and one atomic, synced file per action is enough.
    QList<std::pair<QString, QVariant>> values{
        {QStringLiteral("speed"), sSpeed->doubleValue()},
        {QStringLiteral("size"), sSize->doubleValue()},
        {QStringLiteral("opacity"), sOpacity->doubleValue()}};
    // The colours as save() stores them: one that cannot be stored is left out.
    for (const auto& [color, key] : {std::pair{wText->color(), QStringLiteral("textColor")},
                                     std::pair{wBg->color(), QStringLiteral("bgColor")}}) {
        if (const auto record = color_record::archive(color))
            values.append({key, *record});
    }
    store(values);
    applyStyle();
    emit styleChanged();
}

void App::store(const QList<std::pair<QString, QVariant>>& values)
{
    // The value stays in use either way; the notice says it is not kept.
    QString reason;
    noteSettingsWrite(d.setValues(values, &reason), reason);
}
