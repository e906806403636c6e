// SPDX-License-Identifier: GPL-3.0-or-later

#include "storage/SettingsFormat.h"

#include <QLocale>
#include <cmath>

namespace settings_format {

namespace {

// Escapes the quote mark, the backslash and both line-break characters; parse splits the file at
// every newline, so a raw one would cut the value in two. Working on UTF-8 bytes is sound, since
// the bytes of a non-ASCII character are all above 127 and match no case.
QByteArray quote(const QString& text)
{
    QByteArray out = "\"";
    for (const char c : text.toUtf8()) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        default: out += c;
        }
    }
    return out + '"';
}

std::optional<QString> unquote(const QByteArray& quoted)
{
    // The size check matters for a lone quote mark, which both starts and ends with one.
    if (quoted.size() < 2 || !quoted.startsWith('"') || !quoted.endsWith('"'))
        return std::nullopt;
    QByteArray out;
    for (qsizetype i = 1; i < quoted.size() - 1; ++i) {
        char c = quoted[i];
        if (c == '\\') {
            // The last quote mark cannot serve as the second half of an escape: "ab\" has no
            // closing quote left, so it is refused.
            if (++i >= quoted.size() - 1)
                return std::nullopt;
            switch (quoted[i]) {
            case 'n': c = '\n'; break;
            case 'r': c = '\r'; break;
            case '"': c = '"'; break;
            case '\\': c = '\\'; break;
            default: return std::nullopt;
            }
        } else if (c == '"') {
            return std::nullopt;
        }
        out += c;
    }
    return QString::fromUtf8(out);
}

// Every numeric kind is written as a double and so reads back as Double, the one type
// Settings::number accepts.
QByteArray spell(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Bool: return value.toBool() ? "true" : "false";
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        // Shortest text that reads back to the same double.
        return QByteArray::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    case QMetaType::QByteArray: return "bytes:" + value.toByteArray().toBase64();
    default: return quote(value.toString());
    }
}

// Text equal to true, 40 or bytes:x was quoted by spell, so its leading quote mark keeps it from
// matching the other forms. An empty result makes parse skip the line.
std::optional<QVariant> read(const QByteArray& spelled)
{
    if (spelled == "true")
        return QVariant(true);
    if (spelled == "false")
        return QVariant(false);
    if (spelled.startsWith("bytes:")) {
        // Without the abort flag, stray characters would be skipped and damaged base64 would yield
        // different bytes instead of none.
        const auto decoded = QByteArray::fromBase64Encoding(
            spelled.mid(6), QByteArray::Base64Encoding | QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded)
            return std::nullopt;
        return QVariant(*decoded);
    }
    if (spelled.startsWith('"')) {
        if (auto text = unquote(spelled))
            return QVariant(*text);
        return std::nullopt;
    }
    bool ok = false;
    const double number = spelled.toDouble(&ok);
    if (ok)
        return QVariant(number);
    // An unquoted word that is not a number is text typed by hand.
    return QVariant(QString::fromUtf8(spelled));
}

} // namespace

QByteArray serialize(const QSettings::SettingsMap& map)
{
    QByteArray out = "# Quillora settings\n";
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        const QByteArray key = it.key().toUtf8();
        // Such a key could not be read back: parse would cut it at the equals sign or newline, or
        // take the line for a comment.
        if (key.isEmpty() || key.contains('=') || key.contains('\n') || key.startsWith('#'))
            continue;
        out += key + " = " + spell(it.value()) + '\n';
    }
    return out;
}

QSettings::SettingsMap parse(const QByteArray& bytes)
{
    QSettings::SettingsMap map;
    for (const QByteArray& rawLine : bytes.split('\n')) {
        // Trimming also removes the "\r" of a file with CRLF line ends.
        const QByteArray line = rawLine.trimmed();
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        // The first equals sign divides the line, so base64 padding stays in the value: "c =
        // bytes:AA==" gives the key c and the value bytes:AA==.
        const qsizetype equals = line.indexOf('=');
        if (equals <= 0)
            continue;
        const QByteArray key = line.left(equals).trimmed();
        const QByteArray value = line.mid(equals + 1).trimmed();
        if (key.isEmpty())
            continue;
        // When a key occurs twice the last line that parses wins; a later broken one leaves the
        // earlier value.
        if (auto variant = read(value))
            map.insert(QString::fromUtf8(key), *variant);
    }
    return map;
}

} // namespace settings_format
