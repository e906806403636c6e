// SPDX-License-Identifier: GPL-3.0-or-later

#include "storage/Settings.h"

#include "platform/system/BaseDirectories.h"
#include "platform/system/Files.h"
#include "storage/ScriptFile.h"
#include "storage/SettingsFormat.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <cerrno>
#include <cmath>

namespace {

// What tells one state of the file from another without reading it.
struct Stamp {
    qint64 size = -1;
    QDateTime modified;
    bool operator==(const Stamp&) const = default;
};

Stamp stampOf(const QString& path)
{
    const QFileInfo info(path);
    if (path.isEmpty() || !info.isFile())
        return {};
    return {info.size(), info.lastModified()};
}

} // namespace

struct Settings::Table {
    QString path;
    Stamp stamp; // of the file as last read or written
    QMap<QString, QVariant> values;
    QString setAside;
    // Set when a file too large to read could not be set aside: writing
    // would replace it, so nothing is written.
    QString blocked;
};

namespace {

// Gives the large file its first free set-aside name, or none.
QString setAside(const QString& path)
{
    for (int n = 1; n < 1000; ++n) {
        QString name = Settings::setAsideName(path, n);
        switch (platform::keepUnderNewName(path, name)) {
        case platform::KeepResult::Kept:
            // Under the old name it would be set aside again at every start.
            platform::removeFile(path);
            return name;
        case platform::KeepResult::NameTaken: continue;
        case platform::KeepResult::Failed: return {};
        }
    }
    return {};
}

void read(Settings::Table& table)
{
    table.values.clear();
    table.blocked.clear();
    table.stamp = stampOf(table.path);
    // No configuration folder, or something there that is not a file (a
    // FIFO would block the read for ever): nothing was ever stored.
    QFile file;
    if (table.path.isEmpty() || !platform::openRegularFile(file, table.path))
        return;
    const QByteArray bytes = file.read(Settings::kLargestFile + 1);
    if (bytes.size() <= Settings::kLargestFile) {
        table.values = settings_format::parse(bytes);
        return;
    }
    file.close();
    table.setAside = setAside(table.path);
    table.stamp = stampOf(table.path);
    if (table.setAside.isEmpty())
        table.blocked = QStringLiteral("no se puede apartar el archivo de ajustes, que es "
                                       "demasiado grande");
}

std::shared_ptr<Settings::Table> tableFor(const QString& path)
{
    // One table per file while any store of it lives; the next store made
    // after the last one is gone reads the file again, and so does one made
    // after another program changed the file.
    static QHash<QString, std::weak_ptr<Settings::Table>> tables;
    if (auto shared = tables.value(path).lock()) {
        if (stampOf(path) != shared->stamp)
            read(*shared);
        return shared;
    }
    auto table = std::make_shared<Settings::Table>();
    table->path = path;
    read(*table);
    tables.insert(path, table);
    return table;
}

} // namespace

Settings::Settings() : Settings(standardFilePath()) {}

Settings::Settings(const QString& filePath) : m_table(tableFor(filePath)) {}

Settings::~Settings() = default;

QString Settings::standardFilePath()
{
    // Read afresh every time: the configuration folder follows the
    // environment of the moment (tests point it at a temporary folder).
    const QString folder = platform::configHome();
    return folder.isEmpty() ? QString() : folder + QStringLiteral("/Quillora/Quillora.conf");
}

QString Settings::setAsideName(const QString& path, int n)
{
    return path + QStringLiteral(".grande") + (n > 1 ? u'.' + QString::number(n) : QString());
}

QString Settings::filePath() const
{
    return m_table->path;
}

QString Settings::setAsidePath() const
{
    return m_table->setAside;
}

QString Settings::unusableReason() const
{
    if (m_table->path.isEmpty())
        return QStringLiteral("no hay carpeta de ajustes");
    if (platform::itemKind(m_table->path) == platform::ItemKind::Other)
        return script_file::failureReason(EINVAL);
    return m_table->blocked;
}

QVariant Settings::object(const QString& key) const
{
    return m_table->values.value(key);
}

std::optional<double> Settings::number(const QString& key) const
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

std::optional<bool> Settings::boolean(const QString& key) const
{
    const QVariant value = object(key);
    if (value.typeId() != QMetaType::Bool)
        return std::nullopt;
    return value.toBool();
}

std::optional<QByteArray> Settings::data(const QString& key) const
{
    const QVariant value = object(key);
    if (value.typeId() != QMetaType::QByteArray)
        return std::nullopt;
    return value.toByteArray();
}

std::optional<QString> Settings::text(const QString& key) const
{
    const QVariant value = object(key);
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    return value.toString();
}

bool Settings::setDouble(const QString& key, double value)
{
    return store(key, QVariant(value));
}

bool Settings::setBool(const QString& key, bool value)
{
    return store(key, QVariant(value));
}

bool Settings::setData(const QString& key, const QByteArray& value)
{
    return store(key, QVariant(value));
}

bool Settings::setText(const QString& key, const QString& value)
{
    return store(key, QVariant(value));
}

bool Settings::setValues(const QList<std::pair<QString, QVariant>>& values, QString* reason)
{
    const auto failed = [reason](const QString& why) {
        if (reason)
            *reason = why;
        return false;
    };
    if (m_table->path.isEmpty())
        return failed(unusableReason()); // nowhere to keep anything, ever
    // A write that fails leaves its values in the table, so the next
    // successful write of any key also writes these.
    for (const auto& [key, value] : values)
        m_table->values.insert(key, value);
    if (const QString why = unusableReason(); !why.isEmpty())
        return failed(why);
    platform::createFolder(QFileInfo(m_table->path).path());
    int error = 0;
    if (platform::writeFileAtomically(m_table->path, settings_format::serialize(m_table->values),
                                      &error)) {
        m_table->stamp = stampOf(m_table->path);
        return true;
    }
    return failed(script_file::failureReason(error));
}

bool Settings::store(const QString& key, const QVariant& value)
{
    return setValues({{key, value}});
}
