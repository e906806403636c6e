#include "app/App.h"
#include "platform/Controls.h"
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
    if (!color.isValid())
        return; // nothing to store; the previous value stays
    d.setData(key, color_record::encode(color));
}

void App::changed()
{
    speed = sSpeed->doubleValue();
    d.setDouble(QStringLiteral("speed"), sSpeed->doubleValue());
    d.setDouble(QStringLiteral("size"), sSize->doubleValue());
    d.setDouble(QStringLiteral("opacity"), sOpacity->doubleValue());
    save(wText->color(), QStringLiteral("textColor"));
    save(wBg->color(), QStringLiteral("bgColor"));
    applyStyle();
}
