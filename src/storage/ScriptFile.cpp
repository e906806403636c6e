// SPDX-License-Identifier: GPL-3.0-or-later

#include "storage/ScriptFile.h"

#include "platform/system/BaseDirectories.h"
#include "platform/system/Files.h"
#include "platform/widgets/Keys.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <algorithm>
#include <cerrno>

namespace script_file {

namespace {

// True if the bytes end part-way through a UTF-8 sequence. The streaming
// decoder keeps such a tail as pending state instead of reporting it.
bool endsInsideSequence(QByteArrayView bytes)
{
    for (qsizetype back = 1; back <= qMin<qsizetype>(4, bytes.size()); ++back) {
        const auto byte = static_cast<unsigned char>(bytes[bytes.size() - back]);
        if ((byte & 0xC0) == 0x80)
            continue; // continuation byte: keep looking for the lead byte
        const int length = byte < 0x80 ? 1 : byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : 2;
        return length > back;
    }
    return false;
}

// The file's text, as decoded; failed tells a regular file that is there
// but cannot be read or decoded from one that is absent (or not a regular
// file, which is never read and never replaced); more tells whether the
// file goes on past the units returned.
QString readFile(const QString& path, bool& failed, bool& more)
{
    failed = false;
    more = false;
    QFile file;
    if (!platform::openRegularFile(file, path)) {
        failed = platform::itemKind(path) == platform::ItemKind::RegularFile;
        return {};
    }
    failed = true; // until what is read has decoded
    QStringDecoder decoder(QStringConverter::Utf8);
    QString kept;
    QByteArray tail;
    // Enough units for kLimit once each "\r\n" is one, and one more to show
    // whether the cut splits a pair.
    constexpr qsizetype keep = 2 * kLimit + 2;
    constexpr qint64 chunk = 1 << 20;
    qint64 readSoFar = 0;
    while (!file.atEnd() && readSoFar < kLookAheadBytes) {
        const QByteArray bytes = file.read(std::min(chunk, kLookAheadBytes - readSoFar));
        if (bytes.isEmpty() && file.error() != QFileDevice::NoError)
            return {};
        readSoFar += bytes.size();
        const QString decoded = decoder.decode(bytes);
        tail = (tail + bytes).right(4);
        if (decoder.hasError())
            return {};
        if (decoded.size() > keep - kept.size())
            more = true;
        if (kept.size() < keep)
            kept += decoded.left(keep - kept.size());
    }
    if (!file.atEnd())
        more = true; // past the look-ahead
    if (file.error() != QFileDevice::NoError)
        return {};
    // A file that ends inside a multi-byte sequence is not valid UTF-8; one
    // cut by the look-ahead may go on with the rest of the sequence.
    if (file.atEnd() && endsInsideSequence(tail))
        return {};
    failed = false;
    return kept;
}

} // namespace

QString placeholder()
{
    return QStringLiteral("Pega aquí tu guion.\n\nPulsa «Editar» para escribir o pegar el texto, y "
                          "luego ▶ (barra espaciadora) para que ruede.\n\nFlechas arriba/abajo: "
                          "mover a mano. %1: mostrar u ocultar los controles.")
        .arg(platform::keyLabel(Qt::CTRL | Qt::Key_K));
}

Location locationUnder(const QString& dataHome)
{
    if (dataHome.isEmpty())
        return {};
    const QString folder = dataHome + QStringLiteral("/Quillora");
    return {folder, dataHome + QStringLiteral("/Marovel"), folder + QStringLiteral("/guion.txt")};
}

QString locate()
{
    const Location where = locationUnder(platform::dataHome());
    if (where.file.isEmpty())
        return {};
    // Only a legacy folder moves: a stray file of that name would take the
    // data folder's place and every save would fail.
    if (!platform::itemExists(where.dataFolder) && platform::isFolder(where.legacyFolder))
        platform::moveItem(where.legacyFolder, where.dataFolder); // a failure leaves both alone
    platform::createFolder(where.dataFolder);
    return where.file;
}

QString utf16Prefix(const QString& text, qsizetype n)
{
    if (n >= text.size())
        return text;
    if (n <= 0)
        return {};
    QString prefix = text.left(n);
    if (prefix.back().isHighSurrogate())
        prefix.back() = QChar::ReplacementCharacter;
    return prefix;
}

LineEnding lineEndingOf(const QString& text)
{
    const qsizetype cr = text.indexOf(u'\r');
    const qsizetype lf = text.indexOf(u'\n');
    if (cr < 0 || (lf >= 0 && lf < cr))
        return LineEnding::Lf;
    return cr + 1 < text.size() && text[cr + 1] == u'\n' ? LineEnding::CrLf : LineEnding::Cr;
}

QString withLfLineEndings(const QString& text)
{
    if (!text.contains(u'\r'))
        return text;
    return QString(text)
        .replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
        .replace(u'\r', u'\n');
}

QString withLineEndings(const QString& text, LineEnding lineEnding)
{
    switch (lineEnding) {
    case LineEnding::CrLf: return QString(text).replace(u'\n', QStringLiteral("\r\n"));
    case LineEnding::Cr: return QString(text).replace(u'\n', u'\r');
    case LineEnding::Lf: break;
    }
    return text;
}

QString read(const QString& path, bool* unreadable, LineEnding* lineEnding, bool* longer)
{
    bool failed = false;
    bool more = false;
    const QString raw = readFile(path, failed, more);
    if (unreadable)
        *unreadable = failed;
    if (lineEnding)
        *lineEnding = lineEndingOf(raw);
    const QString text = withLfLineEndings(raw);
    if (longer)
        *longer = more || text.size() > kLimit;
    return utf16Prefix(text, kLimit);
}

QString load(const QString& path, bool* unreadable, LineEnding* lineEnding, bool* longer)
{
    const QString text = read(path, unreadable, lineEnding, longer);
    return text.isEmpty() ? placeholder() : text;
}

QString keptCopyName(const QString& path, int n, QStringView why)
{
    const QFileInfo info(path);
    const QString number = n > 1 ? u'.' + QString::number(n) : QString();
    const QString suffix = info.suffix().isEmpty() ? QString() : u'.' + info.suffix();
    return info.path() + u'/' + info.completeBaseName() + u'.' + why.toString() + number + suffix;
}

QString keepCopy(const QString& path, QStringView why)
{
    for (int n = 1; n < 1000; ++n) {
        QString name = keptCopyName(path, n, why);
        switch (platform::keepUnderNewName(path, name)) {
        case platform::KeepResult::Kept: return name;
        case platform::KeepResult::NameTaken: continue;
        case platform::KeepResult::Failed: return {};
        }
    }
    return {};
}

bool save(const QString& path, const QString& text, QString* reason, LineEnding lineEnding)
{
    // The data folder is made at start; made again here, a folder that was
    // missing then or removed since no longer fails every save for good.
    if (!path.isEmpty())
        platform::createFolder(QFileInfo(path).path());
    int error = 0;
    if (platform::writeFileAtomically(path, withLineEndings(text, lineEnding).toUtf8(), &error))
        return true;
    if (reason)
        *reason = failureReason(error);
    return false;
}

QString unusableReason(const QString& path)
{
    if (path.isEmpty() || !platform::isFolder(QFileInfo(path).path()))
        return failureReason(ENOENT);
    if (platform::itemKind(path) == platform::ItemKind::Other)
        return failureReason(EINVAL);
    return {};
}

QString failureReason(int error)
{
    switch (error) {
    case ENOSPC:
    case EDQUOT: return QStringLiteral("el disco está lleno");
    case EFBIG: return QStringLiteral("el archivo supera el tamaño permitido");
    case EROFS: return QStringLiteral("el disco es de solo lectura");
    case EACCES:
    case EPERM: return QStringLiteral("no hay permiso para escribir en la carpeta");
    case ENOENT:
    case ENOTDIR: return QStringLiteral("falta la carpeta de datos");
    case EINVAL: return QStringLiteral("en su lugar hay algo que no es un archivo normal");
    default: return QStringLiteral("error al escribir en el disco");
    }
}

} // namespace script_file
