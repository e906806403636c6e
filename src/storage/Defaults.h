#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>
#include <memory>
#include <optional>
#include <utility>

class QSettings;

// The per-user settings database: a QSettings file in a typed text format of
// our own (see DefaultsFormat.cpp), written through a path that flushes and
// reports failure, so a full disk leaves the previous file whole.
//
// Every write reaches the file before the call returns. Reads are typed: a
// value of another kind than the one asked for counts as absent.
class Defaults {
public:
    // The standard database of the running user:
    // $XDG_CONFIG_HOME/Quillora/Quillora.conf.
    Defaults();
    explicit Defaults(const QString& filePath);
    ~Defaults();

    Defaults(const Defaults&) = delete;
    Defaults& operator=(const Defaults&) = delete;

    static QString standardFilePath();

    QString filePath() const;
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
    // not be written and still holds what it held before.
    bool setDouble(const QString& key, double value);
    bool setBool(const QString& key, bool value);
    bool setData(const QString& key, const QByteArray& value);
    bool setText(const QString& key, const QString& value);
    // Several values in one write: all reach the file together, or none.
    // reason, when given, gets why a write failed, for the user.
    bool setValues(const QList<std::pair<QString, QVariant>>& values, QString* reason = nullptr);

private:
    std::unique_ptr<QSettings> open() const;
    bool store(const QString& key, const QVariant& value);

    QString m_filePath;
};
