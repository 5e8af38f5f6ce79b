#include "app/commandline.h"

#include <QCommandLineParser>

#include <algorithm>
#include <initializer_list>
#include <vector>

CommandLineOptions CommandLine::parse(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(tr("Configuration and diagnostics for the Kordo motor controller."));
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    const QCommandLineOption demo(QStringLiteral("demo"), tr("Run on the built-in simulated controller."));
    const QCommandLineOption port(QStringLiteral("port"),
                                  tr("Add a serial port; a serial number starting with AE marks the maker's adapter."),
                                  QStringLiteral("PATH[@SERIAL]"));
    const QCommandLineOption dataDir(QStringLiteral("data-dir"),
                                     tr("Keep settings, logs and the motor database in this directory."),
                                     QStringLiteral("DIR"));
    const QCommandLineOption exportMotors(QStringLiteral("export-motors"),
                                          tr("Write the motors of the database to a motor file and exit."),
                                          QStringLiteral("FILE"));
    const QCommandLineOption motor(QStringLiteral("motor"),
                                   tr("With --export-motors: export only this motor (repeatable). Otherwise: write "
                                      "this motor from the database into the controllers on the ports."),
                                   QStringLiteral("NAME"));
    const QCommandLineOption importMotors(QStringLiteral("import-motors"),
                                          tr("Read the motors of a motor file into the database and exit."),
                                          QStringLiteral("FILE"));
    const QCommandLineOption overwrite(QStringLiteral("overwrite"),
                                       tr("With --import-motors: replace the whole motor list instead of adding."));
    const QCommandLineOption listPorts(QStringLiteral("list-ports"),
                                       tr("List the serial ports, tell the maker's adapter and whether each can be opened, and exit."));
    const QCommandLineOption supportBundle(QStringLiteral("support-bundle"),
                                           tr("Write a support bundle (zip) for whoever helps you, and exit."),
                                           QStringLiteral("FILE"));
    const QCommandLineOption flash(QStringLiteral("flash"),
                                   tr("Write a firmware image into the connected controller (or the one waiting in "
                                      "its bootloader), or into the controllers on several ports at once, and exit: 0 "
                                      "when every controller succeeded."),
                                   QStringLiteral("FILE"));
    const QCommandLineOption settings(QStringLiteral("settings"),
                                      tr("Write an ESC settings file into the controllers on the ports (after --flash), "
                                         "each write confirmed by the controller, and exit: 0 when every port succeeded."),
                                      QStringLiteral("FILE"));
    const QCommandLineOption allAdapters(QStringLiteral("all-adapters"),
                                         tr("With --flash, --settings or --motor: work on every port of the maker's "
                                            "adapter at once."));
    const QCommandLineOption report(QStringLiteral("report"),
                                    tr("With --flash, --settings or --motor: write the summary table as CSV."),
                                    QStringLiteral("FILE"));
    const QCommandLineOption withoutBackup(QStringLiteral("without-backup"),
                                           tr("With --flash: update a controller even when its settings can be kept "
                                              "neither in the database nor in a file."));
    parser.addOptions({demo, port, dataDir, exportMotors, motor, importMotors, overwrite, listPorts, supportBundle, flash,
                       settings, allAdapters, report, withoutBackup});
    // Results of the production runs.
    const QCommandLineOption resultsDb(QStringLiteral("results-db"),
                                       tr("With --flash, --settings, --motor, --sync-results or --history: keep the "
                                          "results in this PostgreSQL database instead of the data directory's."),
                                       QStringLiteral("postgresql://USER[:PASSWORD]@HOST[:PORT]/DB"));
    const QCommandLineOption syncResults(QStringLiteral("sync-results"),
                                         tr("Send the results waiting in the outbox to the results database, and exit."));
    const QCommandLineOption history(QStringLiteral("history"),
                                     tr("Print every recorded run for one controller, newest first, and exit."),
                                     QStringLiteral("SERIAL"));
    const QCommandLineOption json(QStringLiteral("json"),
                                  tr("With --flash, --settings, --motor, --list-ports or --history: print one JSON "
                                     "object per line instead of text."));
    parser.addOptions({resultsDb, syncResults, history, json});


    // Settings backups and the settings comparison.
    const QCommandLineOption backups(QStringLiteral("backups"),
                                     tr("List the settings backups (id, time, serial number, firmware, reason), of one "
                                        "controller when its serial number follows, and exit."));
    const QCommandLineOption pruneBackups(QStringLiteral("prune-backups"),
                                          tr("Remove the settings backups older than DAYS days, and exit."),
                                          QStringLiteral("DAYS"));
    const QCommandLineOption restoreBackup(QStringLiteral("restore-backup"),
                                           tr("Write a settings backup (its number, or a backup file the database could "
                                              "not take) back into its controller on --port (each write confirmed and "
                                              "read back), and exit: 0 on success."),
                                           QStringLiteral("ID|FILE"));
    const QCommandLineOption diffSettings(QStringLiteral("diff-settings"),
                                          tr("Print the fields in which the controller on --port differs from a settings "
                                             "file, and exit: 0 when equal, 1 when they differ, 2 on an error."),
                                          QStringLiteral("FILE"));
    const QCommandLineOption all(QStringLiteral("all"),
                                 tr("With --prune-backups 0: remove every settings backup, the backup files as well."));
    parser.addOptions({backups, pruneBackups, restoreBackup, diffSettings, all});


    // The line recorder's options.
    const QCommandLineOption capture(QStringLiteral("capture"),
                                     tr("Record everything on the serial line (both directions, with time stamps) "
                                        "into a pcap file for Wireshark or --decode."),
                                     QStringLiteral("FILE"));
    const QCommandLineOption decode(QStringLiteral("decode"),
                                    tr("Print a line capture as text (time, direction, message, fields) and exit."),
                                    QStringLiteral("FILE"));
    parser.addOptions({capture, decode});

    CommandLineOptions options;
    const auto invalid = [&options](const QString &error) {
        options.command = CommandLineOptions::Command::Invalid;
        options.error = error;
        return options;
    };
    if (!parser.parse(arguments))
        return invalid(parser.errorText());
    // --backups may be followed by the serial number of a controller.
    const QStringList positional = parser.positionalArguments();
    if (!positional.isEmpty() && !(parser.isSet(backups) && positional.size() == 1))
        return invalid(tr("Unexpected argument: %1").arg(positional.value(parser.isSet(backups) ? 1 : 0)));

    options.demo = parser.isSet(demo);
    options.portSpecs = parser.values(port);
    options.dataDirectory = parser.value(dataDir);
    options.motorNames = parser.values(motor);
    options.overwrite = parser.isSet(overwrite);

    if (parser.isSet(help) || parser.isSet(QStringLiteral("help-all"))) {
        options.command = CommandLineOptions::Command::ShowHelp;
        if (QCoreApplication::instance())
            options.helpText = parser.helpText();
        return options;
    }
    if (parser.isSet(version)) {
        options.command = CommandLineOptions::Command::ShowVersion;
        return options;
    }
    // One command a line: a second one would be dropped without a word. (--flash and
    // --settings are one command, the production line's.)
    const std::vector<std::vector<const QCommandLineOption *>> commandOptions {
        {&exportMotors}, {&importMotors}, {&listPorts}, {&supportBundle}, {&flash, &settings}, {&syncResults},
        {&history}, {&backups}, {&pruneBackups}, {&restoreBackup}, {&diffSettings}, {&decode}};
    QStringList givenCommands;
    for (const auto &group : commandOptions) {
        for (const QCommandLineOption *option : group) {
            if (parser.isSet(*option)) {
                givenCommands << QStringLiteral("--") + option->names().constFirst();
                break;
            }
        }
    }
    if (givenCommands.size() > 1)
        return invalid(tr("%1 and %2 are two commands: give one at a time.").arg(givenCommands.at(0), givenCommands.at(1)));
    // Settings backups and the settings comparison: each alone, the last two with one port.
    const int backupCommands = int(parser.isSet(backups)) + int(parser.isSet(pruneBackups))
                               + int(parser.isSet(restoreBackup)) + int(parser.isSet(diffSettings));
    if (backupCommands > 0) {
        for (const QCommandLineOption *other : {&exportMotors, &importMotors, &overwrite, &listPorts, &supportBundle,
                                                &flash, &settings, &allAdapters, &report, &motor, &demo}) {
            if (backupCommands > 1 || parser.isSet(*other))
                return invalid(tr("Give --backups, --prune-backups, --restore-backup or --diff-settings alone (with "
                                  "--port and --data-dir)."));
        }
        const bool needsPort = parser.isSet(restoreBackup) || parser.isSet(diffSettings);
        if (needsPort && options.portSpecs.size() != 1)
            return invalid(tr("--restore-backup and --diff-settings work on one controller: name its port with --port."));
        if (!needsPort && !options.portSpecs.isEmpty())
            return invalid(tr("--backups and --prune-backups take no --port."));
        bool ok = true;
        if (parser.isSet(backups)) {
            options.command = CommandLineOptions::Command::ListBackups;
            options.backupSerial = positional.value(0);
            positional.value(0).toUInt(&ok);
            if (!positional.isEmpty() && !ok)
                return invalid(tr("The serial number %1 is not a number.").arg(positional.value(0)));
        } else if (parser.isSet(pruneBackups)) {
            options.command = CommandLineOptions::Command::PruneBackups;
            options.pruneDays = parser.value(pruneBackups).toInt(&ok);
            if (!ok || options.pruneDays < 0)
                return invalid(tr("The number of days %1 is not a whole number of 0 or more.").arg(parser.value(pruneBackups)));
            // 0 days removes every backup: a slip of the finger must not do that.
            if (options.pruneDays == 0 && !parser.isSet(all))
                return invalid(tr("--prune-backups 0 removes every settings backup: add --all to mean it."));
            options.pruneAll = options.pruneDays == 0;
        } else if (parser.isSet(restoreBackup)) {
            options.command = CommandLineOptions::Command::RestoreBackup;
            const QString backup = parser.value(restoreBackup);
            options.restoreId = backup.toLongLong(&ok);
            if (ok && options.restoreId <= 0)
                return invalid(tr("The backup %1 is not a backup number (see --backups).").arg(backup));
            if (!ok) {
                options.restoreId = 0;
                options.restoreFile = backup; // a backup file
                if (backup.isEmpty())
                    return invalid(tr("The backup file name is empty."));
            }
        } else {
            options.command = CommandLineOptions::Command::DiffSettings;
            options.diffFile = parser.value(diffSettings);
            if (options.diffFile.isEmpty())
                return invalid(tr("The settings file name is empty."));
        }
    }
    if (parser.isSet(all) && !options.pruneAll)
        return invalid(tr("--all is used only with --prune-backups 0."));
    if (backupCommands > 0) {
        if (parser.isSet(withoutBackup))
            return invalid(tr("--without-backup is used only with --flash."));
        return withOutputOptions(parser, {json, capture, resultsDb}, options);
    }
    if (parser.isSet(exportMotors) && parser.isSet(importMotors))
        return invalid(tr("--export-motors and --import-motors cannot be combined."));
    const bool production = parser.isSet(flash) || parser.isSet(settings);
    if (int(parser.isSet(exportMotors) || parser.isSet(importMotors)) + int(parser.isSet(listPorts))
            + int(parser.isSet(supportBundle)) + int(production) > 1)
        return invalid(tr("Give only one of --export-motors, --import-motors, --list-ports, --support-bundle and "
                              "--flash or --settings."));
    if (parser.isSet(listPorts))
        options.command = CommandLineOptions::Command::ListPorts;
    if (parser.isSet(flash)) {
        options.command = CommandLineOptions::Command::Flash; // or Production, below
        options.firmwareFile = parser.value(flash);
        if (options.firmwareFile.isEmpty())
            return invalid(tr("The firmware file name is empty."));
    }
    if (parser.isSet(supportBundle)) {
        options.command = CommandLineOptions::Command::SupportBundle;
        options.bundleFile = parser.value(supportBundle);
        if (options.bundleFile.isEmpty())
            return invalid(tr("The support bundle file name is empty."));
    }
    if (parser.isSet(exportMotors)) {
        options.command = CommandLineOptions::Command::ExportMotors;
        options.motorFile = parser.value(exportMotors);
    } else if (parser.isSet(importMotors)) {
        options.command = CommandLineOptions::Command::ImportMotors;
        options.motorFile = parser.value(importMotors);
    }
    if (options.command == CommandLineOptions::Command::Flash || options.command == CommandLineOptions::Command::RunWindow
        || options.command == CommandLineOptions::Command::Production) {
        options.settingsFile = parser.value(settings);
        options.reportFile = parser.value(report);
        options.allAdapters = parser.isSet(allAdapters);
        if (parser.isSet(settings) && options.settingsFile.isEmpty())
            return invalid(tr("The settings file name is empty."));
        if (parser.isSet(report) && options.reportFile.isEmpty())
            return invalid(tr("The report file name is empty."));
        // Several controllers, settings or a motor: the production line; one port with
        // only a firmware image: the plain --flash.
        const bool motorTask = !options.motorNames.isEmpty()
                               && (!options.portSpecs.isEmpty() || options.allAdapters || production);
        const bool severalPorts = options.portSpecs.size() > 1 || options.allAdapters;
        if (parser.isSet(settings) || motorTask || (parser.isSet(flash) && (severalPorts || parser.isSet(report))))
            options.command = CommandLineOptions::Command::Production;
    }
    if (options.motorNames.contains(QString()))
        return invalid(tr("The motor name is empty."));
    if (options.command == CommandLineOptions::Command::Production && options.motorNames.size() > 1)
        return invalid(tr("Give one --motor for the controllers."));
    if ((parser.isSet(allAdapters) || parser.isSet(report)) && options.command != CommandLineOptions::Command::Production)
        return invalid(tr("--all-adapters and --report are used only with --flash, --settings or --motor."));
    if (!options.motorNames.isEmpty() && options.command != CommandLineOptions::Command::ExportMotors
        && options.command != CommandLineOptions::Command::Production)
        return invalid(tr("--motor is used with --export-motors, or with --port, --flash or --settings."));
    if (options.overwrite && options.command != CommandLineOptions::Command::ImportMotors)
        return invalid(tr("--overwrite is used only with --import-motors."));
    if (parser.isSet(decode)) {
        if (options.command != CommandLineOptions::Command::RunWindow || parser.isSet(capture))
            return invalid(tr("--decode cannot be combined with another command or with --capture."));
        options.command = CommandLineOptions::Command::Decode;
        options.decodeFile = parser.value(decode);
        if (options.decodeFile.isEmpty())
            return invalid(tr("The capture file name is empty."));
    }
    const bool motorCommand = options.command == CommandLineOptions::Command::ExportMotors
                              || options.command == CommandLineOptions::Command::ImportMotors;
    if (motorCommand && options.motorFile.isEmpty())
        return invalid(tr("The motor file name is empty."));

    // Results: --sync-results and --history stand alone; --results-db and --json go with the
    // commands that use them.
    if (parser.isSet(syncResults) || parser.isSet(history)) {
        if (options.command != CommandLineOptions::Command::RunWindow || (parser.isSet(syncResults) && parser.isSet(history))
            || options.demo || !options.portSpecs.isEmpty())
            return invalid(tr("Give --sync-results or --history alone, with --results-db or --data-dir at most "
                              "(and --json with --history)."));
        options.command = parser.isSet(history) ? CommandLineOptions::Command::History
                                                : CommandLineOptions::Command::SyncResults;
        options.historySerial = parser.value(history).trimmed();
        if (parser.isSet(history) && options.historySerial.isEmpty())
            return invalid(tr("The serial number for --history is empty."));
    }
    options.withoutBackup = parser.isSet(withoutBackup);
    const bool flashes = options.command == CommandLineOptions::Command::Flash
                         || options.command == CommandLineOptions::Command::Production;
    if (options.withoutBackup && !(flashes && parser.isSet(flash)))
        return invalid(tr("--without-backup is used only with --flash."));
    return withOutputOptions(parser, {json, capture, resultsDb}, options);
}

CommandLineOptions CommandLine::withOutputOptions(const QCommandLineParser &parser, const OutputOptions &given,
                                                  CommandLineOptions options)
{
    const auto invalid = [&options](const QString &error) {
        options.command = CommandLineOptions::Command::Invalid;
        options.error = error;
        return options;
    };
    const auto commandIs = [&options](std::initializer_list<CommandLineOptions::Command> commands) {
        return std::find(commands.begin(), commands.end(), options.command) != commands.end();
    };
    using C = CommandLineOptions::Command;
    options.resultsDb = parser.value(given.resultsDb);
    if (parser.isSet(given.resultsDb) && !commandIs({C::Flash, C::Production, C::SyncResults, C::History}))
        return invalid(tr("--results-db is used only with --flash, --settings, --motor, --sync-results or --history."));
    if (parser.isSet(given.resultsDb) && options.resultsDb.isEmpty())
        return invalid(tr("The results database URL is empty."));
    options.json = parser.isSet(given.json);
    if (options.json
        && !commandIs({C::Flash, C::Production, C::ListPorts, C::History, C::ListBackups, C::RestoreBackup,
                       C::DiffSettings}))
        return invalid(tr("--json is used only with --flash, --settings, --motor, --list-ports, --history, --backups, "
                          "--restore-backup or --diff-settings."));
    // A capture is a recording of the serial line: only what talks to a controller makes one.
    if (parser.isSet(given.capture) && !commandIs({C::RunWindow, C::Flash, C::Production, C::RestoreBackup, C::DiffSettings}))
        return invalid(tr("--capture is used only with the window, --flash, --settings, --motor, --restore-backup or "
                          "--diff-settings: the other commands talk to no controller."));
    if (parser.isSet(given.capture)) {
        options.captureFile = parser.value(given.capture);
        if (options.captureFile.isEmpty())
            return invalid(tr("The capture file name is empty."));
    }
    return options;
}
