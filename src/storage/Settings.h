// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QVariant>
#include <memory>
#include <optional>
#include <utility>

// The per-user settings database: a file in a typed text format of our own
// (see SettingsFormat.cpp), parsed once and kept as a table in memory. A
// write changes the table and serialises the whole of it to the file
// atomically, so a full disk leaves the previous file whole; keys we do not
// know are kept as they were read.
//
// Every store of the same file in the process shares one table, read when
// the first of them is made and kept while any lives (a store made after
// another program changed the file reads it again). Every write reaches
// the file before the call returns. Reads are typed: a value of another kind
// than the one asked for counts as absent.
class Settings {
public:
    // The standard database of the running user:
    // $XDG_CONFIG_HOME/Quillora/Quillora.conf.
    Settings();
    explicit Settings(const QString& filePath);
    ~Settings();

    Settings(const Settings&) = delete;
    Settings& operator=(const Settings&) = delete;

    static QString standardFilePath();

    // Real settings files are under a kilobyte; a larger one than this is
    // not read but set aside, and the defaults are used.
    static constexpr qint64 kLargestFile = 1 << 20;
    // The n-th name for a settings file set aside for its size:
    // Quillora.conf.grande, then Quillora.conf.grande.2, ...
    static QString setAsideName(const QString& path, int n);

    QString filePath() const;
    // Where a file too large to read was set aside when the table was read;
    // empty when none was.
    QString setAsidePath() const;
    // Why no write can succeed as things stand (no configuration folder, or
    // something at the path that is not a regular file), for the user;
    // empty when a write may well succeed.
    QString unusableReason() const;

    // The stored value, untyped; invalid when absent.
    QVariant object(const QString& key) const;

    // A finite number stored under the key, if that is what is stored.
    std::optional<double> number(const QString& key) const;
    // A Boolean stored under the key, if that is what is stored.
    std::optional<bool> boolean(const QString& key) const;
    // Bytes stored under the key, if that is what is stored.
    std::optional<QByteArray> data(const QString& key) const;
    // Text stored under the key, if that is what is stored.
    std::optional<QString> text(const QString& key) const;

    // Each write is on disk when it returns true; false means the file could
    // not be written and still holds what it held before. The values stay
    // in the table either way, so the next write that works carries them.
    bool setDouble(const QString& key, double value);
    bool setBool(const QString& key, bool value);
    bool setData(const QString& key, const QByteArray& value);
    bool setText(const QString& key, const QString& value);
    // Several values in one write: all reach the file together, or none.
    // reason, when given, gets why a write failed, for the user.
    bool setValues(const QList<std::pair<QString, QVariant>>& values, QString* reason = nullptr);

    struct Table;

private:
    bool store(const QString& key, const QVariant& value);

    std::shared_ptr<Table> m_table;
};
