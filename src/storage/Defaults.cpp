#include "storage/Defaults.h"

#include "platform/system/BaseDirectories.h"
#include "platform/system/Files.h"
#include "storage/DefaultsFormat.h"
#include "storage/ScriptFile.h"

#include <QSettings>
#include <cerrno>
#include <cmath>

Defaults::Defaults() : Defaults(standardFilePath()) {}

Defaults::Defaults(const QString& filePath) : m_filePath(filePath) {}

Defaults::~Defaults() = default;

std::unique_ptr<QSettings> Defaults::open() const
{
    // A fresh handle per operation: QSettings shares one cache per file
    // within the process, and its error status never resets once set, so
    // only a new handle tells whether this write failed.
    auto settings = std::make_unique<QSettings>(m_filePath, defaults_format::format());
    // Without this QSettings would fall back to writing in place when it
    // cannot make a temporary file, which a crash could leave half-written.
    settings->setAtomicSyncRequired(true);
    return settings;
}

QString Defaults::standardFilePath()
{
    // Read afresh every time: the configuration folder follows the
    // environment of the moment (tests point it at a temporary folder).
    const QString folder = platform::configHome();
    return folder.isEmpty() ? QString() : folder + QStringLiteral("/Quillora/Quillora.conf");
}

QString Defaults::filePath() const
{
    return m_filePath;
}

QVariant Defaults::object(const QString& key) const
{
    // No configuration folder, or something there that is not a file (a
    // FIFO would block the read for ever): nothing was ever stored.
    if (platform::itemKind(m_filePath) != platform::ItemKind::RegularFile)
        return {};
    return open()->value(key);
}

std::optional<double> Defaults::number(const QString& key) const
{
    const QVariant value = object(key);
    if (value.typeId() != QMetaType::Double)
        return std::nullopt;
    const double number = value.toDouble();
    // NaN or an infinity would break scrolling and layout; treat as absent.
    if (!std::isfinite(number))
        return std::nullopt;
    return number;
}

std::optional<bool> Defaults::boolean(const QString& key) const
{
    const QVariant value = object(key);
    if (value.typeId() != QMetaType::Bool)
        return std::nullopt;
    return value.toBool();
}

std::optional<QByteArray> Defaults::data(const QString& key) const
{
    const QVariant value = object(key);
    if (value.typeId() != QMetaType::QByteArray)
        return std::nullopt;
    return value.toByteArray();
}

std::optional<QString> Defaults::text(const QString& key) const
{
    const QVariant value = object(key);
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    return value.toString();
}

bool Defaults::setDouble(const QString& key, double value)
{
    return store(key, QVariant(value));
}

bool Defaults::setBool(const QString& key, bool value)
{
    return store(key, QVariant(value));
}

bool Defaults::setData(const QString& key, const QByteArray& value)
{
    return store(key, QVariant(value));
}

bool Defaults::setText(const QString& key, const QString& value)
{
    return store(key, QVariant(value));
}

QString Defaults::unusableReason() const
{
    if (m_filePath.isEmpty())
        return QStringLiteral("no hay carpeta de ajustes");
    if (platform::itemKind(m_filePath) == platform::ItemKind::Other)
        return script_file::failureReason(EINVAL);
    return {};
}

bool Defaults::setValues(const QList<std::pair<QString, QVariant>>& values, QString* reason)
{
    const auto failed = [reason](const QString& why) {
        if (reason)
            *reason = why;
        return false;
    };
    if (const QString why = unusableReason(); !why.isEmpty())
        return failed(why);
    // A write that fails stays pending in the shared cache, so the next
    // successful write of any key also writes these.
    const auto settings = open();
    for (const auto& [key, value] : values)
        settings->setValue(key, value);
    errno = 0;
    settings->sync();
    if (settings->status() == QSettings::NoError)
        return true;
    return failed(script_file::failureReason(errno));
}

bool Defaults::store(const QString& key, const QVariant& value)
{
    return setValues({{key, value}});
}
