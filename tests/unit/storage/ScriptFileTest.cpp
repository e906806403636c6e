// SPDX-License-Identifier: GPL-3.0-or-later

#include "storage/ScriptFile.h"

#include "support/FileSizeLimit.h"
#include "support/FullDisk.h"
#include "support/Sandbox.h"
#include "support/SystemFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>

using namespace script_file;

namespace {

// It takes four bytes in UTF-8, so a cut by bytes can split it as well as a cut by units.
const QString kAstral = QString::fromUcs4(U"\U0001F600"); // two UTF-16 units

QString repeated(QChar c, qsizetype n)
{
    return QString(n, c);
}

} // namespace

TEST(Utf16Prefix, CutsAndRepairsASplitPair)
{
    struct Case {
        QString text;
        qsizetype n;
        QString expected;
    };
    const Case cases[] = {
        {QStringLiteral("abc"), 5, QStringLiteral("abc")},
        {QStringLiteral("abc"), 2, QStringLiteral("ab")},
        {QStringLiteral("abc"), 0, QString()},
        {QStringLiteral("a") + kAstral, 3, QStringLiteral("a") + kAstral},
        {QStringLiteral("a") + kAstral, 2, QStringLiteral("a\uFFFD")},
        {kAstral + kAstral, 3, kAstral + QStringLiteral("\uFFFD")},
    };
    for (const Case& c : cases) {
        const QString prefix = utf16Prefix(c.text, c.n);
        EXPECT_EQ(prefix, c.expected) << c.text.toStdString() << " / " << c.n;
        EXPECT_EQ(prefix.size(), qMin(c.n, c.text.size()));
    }
}

TEST(Placeholder, NamesTheControlsKeyAsThisPlatformWritesIt)
{
    EXPECT_EQ(
        placeholder(),
        QStringLiteral("Pega aquí tu guion.\n\nPulsa «Editar» para escribir o pegar el texto, "
                       "y luego ▶ (barra espaciadora) para que ruede.\n\nFlechas arriba/abajo: "
                       "mover a mano. Ctrl+K: mostrar u ocultar los controles."));
    // If the compiler misread the encoding of both the source and this test, the comparison above
    // could still match. The length and the code points written as numbers would not.
    EXPECT_EQ(placeholder().size(), 191);
    EXPECT_TRUE(placeholder().contains(QChar(0x00AB)));
    EXPECT_TRUE(placeholder().contains(QChar(0x00BB)));
    EXPECT_TRUE(placeholder().contains(QChar(0x25B6)));
}

// Adds nothing to Sandbox; it gives the tests that touch files their own suite, while those on
// plain values use TEST.
class ScriptFileTest : public Sandbox {};

TEST_F(ScriptFileTest, ReadsValidUtf8AndRejectsAnythingElse)
{
    struct Case {
        const char* name;
        QByteArray bytes;
        QString expected;
    };
    // One bad sequence costs the whole text: the valid "abc" before it is not returned. The
    // literal is split after \xff because a hex escape takes in every hex digit that follows, and
    // d, e and f are hex digits.
    const Case cases[] = {
        {"plain", "Hola\nmundo", QStringLiteral("Hola\nmundo")},
        {"accents and astral", QString(QStringLiteral("añá") + kAstral).toUtf8(),
         QStringLiteral("añá") + kAstral},
        {"empty", "", QString()},
        {"invalid byte",
         "abc\xff"
         "def",
         QString()},
        {"encoded surrogate", "ab\xed\xa0\x80", QString()},
        {"cut inside a sequence at the end", "abc\xc3", QString()},
        {"cut four-byte sequence at the end", "abc\xf0\x9f\x98", QString()},
    };
    for (const Case& c : cases) {
        writeFile(scriptPath(), c.bytes);
        EXPECT_EQ(read(scriptPath()), c.expected) << c.name;
    }
    EXPECT_EQ(read(home() + QStringLiteral("/missing.txt")), QString());
    // For the same missing file read gives an empty text, and load puts the placeholder in its
    // place.
    EXPECT_EQ(load(home() + QStringLiteral("/missing.txt")), placeholder());
}

TEST_F(ScriptFileTest, KeepsTheFirstLimitUnitsOfALongFile)
{
    writeFile(scriptPath(), repeated(u'x', 6000).toUtf8());
    EXPECT_EQ(read(scriptPath()), repeated(u'x', 5000));
    EXPECT_EQ(readFile(scriptPath()).size(), 6000) << "loading never writes";

    // The 5,000th unit is the high half of a pair: 4,999 units and U+FFFD.
    writeFile(scriptPath(), (repeated(u'y', 4999) + kAstral + QStringLiteral("zz")).toUtf8());
    EXPECT_EQ(read(scriptPath()), repeated(u'y', 4999) + QStringLiteral("\uFFFD"));

    // A large file is read as far as the look-ahead: bad bytes there make
    // it invalid, bad bytes past it are never read.
    QByteArray big(8 << 20, 'a');
    writeFile(scriptPath(), big);
    EXPECT_EQ(read(scriptPath()).size(), 5000);
    // This byte lies outside the 5,000 units returned, so the empty result shows that validation
    // covers the look-ahead and not just the part that is kept.
    big[script_file::kLookAheadBytes - 10] = char(0xff);
    writeFile(scriptPath(), big);
    EXPECT_EQ(read(scriptPath()), QString());
    // The first bad byte has to be mended, or it would still make the file invalid and hide the
    // effect of the second.
    big[script_file::kLookAheadBytes - 10] = 'a';
    big[script_file::kLookAheadBytes + 10] = char(0xff);
    writeFile(scriptPath(), big);
    EXPECT_EQ(read(scriptPath()).size(), 5000);
    // Cut by the look-ahead inside a sequence, the file is still UTF-8.
    big = QByteArray(script_file::kLookAheadBytes - 1, 'a') + "\xc3\xa9";
    // The last byte within the look-ahead is the lead byte 0xC3, and its continuation byte falls
    // just outside. Unlike a file that really ends inside a sequence, this one must not be
    // rejected.
    writeFile(scriptPath(), big);
    EXPECT_EQ(read(scriptPath()).size(), 5000);
}

TEST_F(ScriptFileTest, TellsWhetherTheFileHoldsMoreThanTheLimitLetIn)
{
    struct Case {
        const char* name;
        QByteArray bytes;
        bool longer;
    };
    // The limit counts units after line breaks are normalised: 2,500 times "a\r\n" is 7,500 bytes
    // but 5,000 units, and a further "b" makes 5,001. The split pair also makes 5,001, from 4,999
    // + 2. An unreadable file is not reported as longer, although it holds more than 5,000 bytes.
    const Case cases[] = {
        {"short", "Hola", false},
        {"exactly the limit", QByteArray(5000, 'x'), false},
        {"one unit more", QByteArray(5001, 'x'), true},
        {"the limit once CRLF is one break", QByteArray("a\r\n").repeated(2500), false},
        {"one break more", QByteArray("a\r\n").repeated(2500) + "b", true},
        {"a pair cut at the limit", repeated(u'y', 4999).toUtf8() + kAstral.toUtf8(), true},
        {"past the look-ahead", QByteArray(script_file::kLookAheadBytes + 1, 'x'), true},
        {"unreadable", QByteArray(6000, 'x') + "\xff", false},
    };
    for (const Case& c : cases) {
        writeFile(scriptPath(), c.bytes);
        // Starting from the wrong answer makes the case fail if read leaves the flag untouched.
        bool longer = !c.longer;
        read(scriptPath(), nullptr, nullptr, &longer);
        EXPECT_EQ(longer, c.longer) << c.name;
    }
}

TEST_F(ScriptFileTest, OnlyARegularFileIsReadOrReplaced)
{
    QDir().mkpath(dataFolder());
    // A FIFO would block an ordinary open for ever.
    ASSERT_TRUE(makeFifo(scriptPath()));
    bool unreadable = true;
    EXPECT_EQ(read(scriptPath(), &unreadable), QString());
    EXPECT_FALSE(unreadable) << "nothing of it can be kept, or needs to be";
    QString reason;
    EXPECT_FALSE(save(scriptPath(), QStringLiteral("texto"), &reason));
    EXPECT_EQ(reason, QStringLiteral("en su lugar hay algo que no es un archivo normal"));
    EXPECT_TRUE(QFileInfo(scriptPath()).isFile() == false) << "the FIFO is still there";
    // The name must be free for the next part, since QFile::link does not overwrite an existing
    // file.
    QFile::remove(scriptPath());

    // A link to a regular file is followed: the target is replaced and the
    // link kept.
    const QString target = home() + QStringLiteral("/elsewhere.txt");
    writeFile(target, "antes");
    ASSERT_TRUE(QFile::link(target, scriptPath()));
    EXPECT_EQ(read(scriptPath()), QStringLiteral("antes"));
    EXPECT_TRUE(save(scriptPath(), QStringLiteral("después")));
    // Renaming a new file over scriptPath() itself would turn the link into a regular file, so
    // save has to work on the link's target.
    EXPECT_TRUE(QFileInfo(scriptPath()).isSymLink());
    EXPECT_EQ(readFile(target), QStringLiteral("después").toUtf8());
}

TEST_F(ScriptFileTest, TheFileKeepsItsLineEndings)
{
    QDir().mkpath(dataFolder());
    struct Case {
        const char* name;
        QByteArray bytes;
    };
    // The separators U+2028 and U+2029 must come back byte for byte; treating them as breaks would
    // rewrite them as CRLF. The literal is split before "cuatro" because its c would otherwise be
    // read as part of the hex escape.
    const Case cases[] = {
        {"LF", "uno\ndos\n\ntres"},
        {"CRLF", "uno\r\ndos\r\n\r\ntres"},
        {"CR", "uno\rdos\r\rtres"},
        {"none", "una sola línea"},
        {"line and paragraph separators are text", "uno\r\ndos\xe2\x80\xa8"
                                                   "tres\xe2\x80\xa9"
                                                   "cuatro"},
    };
    for (const Case& c : cases) {
        writeFile(scriptPath(), c.bytes);
        script_file::LineEnding lineEnding{};
        // Reading reduces every break to \n and reports the style it found. That style has to be
        // handed on to save, which turns each \n back into it, so that the bytes match.
        const QString text = read(scriptPath(), nullptr, &lineEnding);
        EXPECT_FALSE(text.contains(u'\r')) << c.name << ": the view works with \\n alone";
        ASSERT_TRUE(save(scriptPath(), text, nullptr, lineEnding));
        EXPECT_EQ(readFile(scriptPath()), c.bytes) << c.name;
    }
}

TEST_F(ScriptFileTest, SaveReplacesTheWholeFile)
{
    QDir().mkpath(dataFolder());
    ASSERT_TRUE(save(scriptPath(), QStringLiteral("primera versión, más larga")));
    // The second text is shorter on purpose: writing over the first without truncating would leave
    // its tail behind.
    ASSERT_TRUE(save(scriptPath(), QStringLiteral("corta")));
    EXPECT_EQ(readFile(scriptPath()), QByteArray("corta"));
}

TEST_F(ScriptFileTest, AFailedSaveLeavesThePreviousFileWhole)
{
    QDir().mkpath(dataFolder());
    const QString old = QStringLiteral("guion anterior");
    ASSERT_TRUE(save(scriptPath(), old));
    {
        // Like a full disk: the new file cannot grow past 100 bytes.
        FileSizeLimit limit(100);
        EXPECT_FALSE(save(scriptPath(), repeated(u'n', 4000)));
    }
    // The old text survives only if the new one is written elsewhere first and takes the name
    // after it is complete.
    EXPECT_EQ(readFile(scriptPath()), old.toUtf8());
    EXPECT_EQ(QDir(dataFolder()).entryList(QDir::Files), QStringList{QStringLiteral("guion.txt")})
        << "no temporary file is left behind";

    // The next save that can write writes everything.
    EXPECT_TRUE(save(scriptPath(), repeated(u'n', 4000)));
    EXPECT_EQ(readFile(scriptPath()).size(), 4000);
}

TEST_F(ScriptFileTest, AFullDiskLeavesThePreviousFileWhole)
{
    FullDisk disk(home() + QStringLiteral("/small"));
    if (!disk.mounted())
        GTEST_SKIP() << "mounting a tmpfs needs root";
    const QString path = disk.path() + QStringLiteral("/guion.txt");
    // The earlier script must be in place before the disk is filled, as there would be no room for
    // it afterwards.
    ASSERT_TRUE(save(path, QStringLiteral("guion anterior")));

    disk.fill();
    EXPECT_FALSE(save(path, repeated(u'n', 5000)));
    EXPECT_EQ(readFile(path), QByteArray("guion anterior"));

    // With space available again the same save must succeed, so a failure leaves nothing behind
    // that blocks the next attempt.
    disk.release();
    EXPECT_TRUE(save(path, repeated(u'n', 5000)));
    EXPECT_EQ(readFile(path).size(), 5000);
}

TEST_F(ScriptFileTest, SaveIntoAFolderThatCannotExistFails)
{
    // A regular file stands where the path needs a folder, so creating the folder fails even for
    // root, which a test based on permissions could not ensure.
    writeFile(home() + QStringLiteral("/afile"), "x");
    EXPECT_FALSE(save(home() + QStringLiteral("/afile/guion.txt"), QStringLiteral("texto")));
    EXPECT_FALSE(save(QString(), QStringLiteral("texto")));
}

// The first copy carries no number and the second starts at 2, with the marker and number placed
// before the extension. Passing kWholeCopy changes the marker from "ilegible" to "largo" and keeps
// the same numbering.
TEST(KeptCopyName, NumbersTheCopiesBesideTheScript)
{
    const std::pair<int, const char*> cases[] = {{1, "/d/Quillora/guion.ilegible.txt"},
                                                 {2, "/d/Quillora/guion.ilegible.2.txt"},
                                                 {12, "/d/Quillora/guion.ilegible.12.txt"}};
    for (const auto& [n, name] : cases)
        EXPECT_EQ(keptCopyName(QStringLiteral("/d/Quillora/guion.txt"), n),
                  QString::fromUtf8(name));
    EXPECT_EQ(keptCopyName(QStringLiteral("/d/Quillora/guion.txt"), 1, kWholeCopy),
              QStringLiteral("/d/Quillora/guion.largo.txt"));
    EXPECT_EQ(keptCopyName(QStringLiteral("/d/Quillora/guion.txt"), 3, kWholeCopy),
              QStringLiteral("/d/Quillora/guion.largo.3.txt"));
}

TEST_F(ScriptFileTest, TellsAnUnreadableFileFromAMissingOrEmptyOne)
{
    struct Case {
        const char* name;
        std::optional<QByteArray> bytes; // none: no file
        bool unreadable;
    };
    // Reading gives an empty text for a missing file, an empty one and an invalid one alike, so
    // the flag is what tells them apart. In the Latin-1 sample \xe9 would open a three-byte
    // sequence in UTF-8, but the 't' after it cannot continue one.
    const Case cases[] = {
        {"no file", std::nullopt, false},
        {"empty", QByteArray(), false},
        {"UTF-8", QByteArray("Hola"), false},
        {"Latin-1", QByteArray("Hola \xe9t\xe9"), true},
        {"truncated sequence", QByteArray("Hola \xc3"), true},
    };
    for (const Case& c : cases) {
        // The case without bytes needs the path to be vacant, whatever an earlier case wrote
        // there.
        QFile::remove(scriptPath());
        if (c.bytes)
            writeFile(scriptPath(), *c.bytes);
        bool unreadable = !c.unreadable;
        read(scriptPath(), &unreadable);
        EXPECT_EQ(unreadable, c.unreadable) << c.name;
    }
}

TEST_F(ScriptFileTest, AnUnreadableFileIsKeptUnderTheFirstFreeNameAndNothingIsReplaced)
{
    writeFile(scriptPath(), "original \xe9");
    // Taking the first name in advance forces keepUnreadable on to number 2, and the older copy
    // must keep its contents.
    writeFile(keptCopyName(scriptPath(), 1), "una copia anterior");
    EXPECT_EQ(keepUnreadable(scriptPath()), keptCopyName(scriptPath(), 2));
    EXPECT_EQ(readFile(keptCopyName(scriptPath(), 1)), QByteArray("una copia anterior"));
    // The order matters: the unreadable bytes must be kept before this save, which replaces them
    // under the script's own name.
    ASSERT_TRUE(save(scriptPath(), QStringLiteral("nuevo")));
    EXPECT_EQ(readFile(keptCopyName(scriptPath(), 2)), QByteArray("original \xe9"))
        << "the copy outlives the save that replaces the script";
    // With no file to keep, the result is an empty name.
    EXPECT_EQ(keepUnreadable(home() + QStringLiteral("/missing.txt")), QString());
}

TEST_F(ScriptFileTest, OnlyALegacyFolderMovesNeverAFileOfThatName)
{
    const QString legacy = dataHome() + QStringLiteral("/Marovel");
    // A regular file takes the legacy folder's name, so a check for mere existence would wrongly
    // treat it as data to move.
    writeFile(legacy, "a stray file");
    EXPECT_EQ(locate(), scriptPath());
    EXPECT_EQ(readFile(legacy), QByteArray("a stray file")) << "left alone";
    // Nothing in this test creates the folder itself, so it must exist by the time locate() has
    // returned, and the save below relies on it.
    EXPECT_TRUE(QFileInfo(dataFolder()).isDir());
    EXPECT_TRUE(save(scriptPath(), QStringLiteral("se guarda")));
}

TEST(FailureReason, NamesTheCommonCausesInSpanish)
{
    // ENOTDIR is what the system reports when part of a path is a regular file. An error of 0
    // matches none of the named causes and gets the general message.
    const std::pair<int, const char*> cases[] = {
        {ENOSPC, "el disco está lleno"},
        {EFBIG, "el archivo supera el tamaño permitido"},
        {EROFS, "el disco es de solo lectura"},
        {EACCES, "no hay permiso para escribir en la carpeta"},
        {ENOTDIR, "falta la carpeta de datos"},
        {0, "error al escribir en el disco"}};
    for (const auto& [error, reason] : cases)
        EXPECT_EQ(script_file::failureReason(error), QString::fromUtf8(reason)) << error;
}
