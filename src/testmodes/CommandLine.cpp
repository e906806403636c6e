// SPDX-License-Identifier: GPL-3.0-or-later

#include "testmodes/CommandLine.h"

#include "testmodes/TestModes.h"

#include <QCommandLineParser>

namespace {

struct Option {
    QStringList names;
    const char* description;
    const char* value = nullptr; // what follows the option, for the help
};

// In the order --help lists them.
const Option kHelp{{QStringLiteral("h"), QStringLiteral("help")}, "Muestra esta ayuda y sale."};
const Option kVersion{{QStringLiteral("v"), QStringLiteral("version")},
                      "Muestra la versión y sale."};
const Option kTestMagenta{{QStringLiteral("test-magenta")},
                          "Prueba visual: fondo magenta opaco y tamaño fijo; se cierra a los "
                          "16 segundos."};
const Option kInvisible{{QStringLiteral("invisible")},
                        "Con --test-magenta, deja la ventana fuera de las capturas solo en "
                        "esta prueba."};
const Option kSnapshot{{QStringLiteral("snapshot")},
                       "Guarda una imagen PNG de la ventana en RUTA y se cierra.",
                       "RUTA"};
const Option kDemo{{QStringLiteral("demo")},
                   "Con --snapshot, muestra un guion de ejemplo en lugar del tuyo."};

const Option* const kOptions[] = {&kHelp,      &kVersion,  &kTestMagenta,
                                  &kInvisible, &kSnapshot, &kDemo};

QString spelled(const Option& option)
{
    QStringList names;
    for (const QString& name : option.names)
        names << (name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name;
    QString spelling = names.join(QStringLiteral(", "));
    if (option.value)
        spelling += u' ' + QString::fromLatin1(option.value);
    return spelling;
}

} // namespace

CommandLine parseCommandLine(const QStringList& arguments)
{
    // Every option is a flag to the parser: the snapshot's path is the next
    // argument as it stands, which the parser would not let also count as
    // an option of its own.
    QCommandLineParser parser;
    for (const Option* option : kOptions)
        parser.addOption(QCommandLineOption(option->names));
    // No option takes a value after "=", so "--snapshot=out.png" is no
    // option at all rather than a flag given a value. Unknown options are
    // no error: they never were, and a desktop may pass its own.
    QStringList words;
    for (const QString& argument : arguments) {
        if (!(argument.startsWith(QStringLiteral("--")) && argument.contains(u'=')))
            words << argument;
    }
    parser.parse(words);

    CommandLine options;
    options.help = parser.isSet(kHelp.names.first());
    options.version = parser.isSet(kVersion.names.first());
    options.testMagenta = parser.isSet(kTestMagenta.names.first());
    options.invisible = parser.isSet(kInvisible.names.first());
    options.snapshot = parser.isSet(kSnapshot.names.first());
    options.demo = parser.isSet(kDemo.names.first());
    options.snapshotPath = test_modes::snapshotPath(arguments);
    return options;
}

QString commandLineHelp()
{
    QStringList lines{QStringLiteral("Uso: quillora [opciones]"),
                      QStringLiteral("Quillora: un apuntador de guiones que flota sobre las "
                                     "demás ventanas."),
                      QString(), QStringLiteral("Opciones:")};
    for (const Option* option : kOptions) {
        lines << QStringLiteral("  %1").arg(spelled(*option), -20) +
                     QString::fromUtf8(option->description);
    }
    return lines.join(u'\n') + u'\n';
}

QString commandLineVersion()
{
    return QStringLiteral("Quillora " QUILLORA_VERSION "\n");
}
