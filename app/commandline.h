#pragma once

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QString>
#include <QStringList>

// What the program was asked to do on its command line.
struct CommandLineOptions
{
    enum class Command {
        RunWindow,      // the normal program
        ExportMotors,   // --export-motors FILE [--motor NAME]...
        ImportMotors,   // --import-motors FILE [--overwrite]
        ListPorts,      // --list-ports
        SupportBundle,  // --support-bundle FILE
        Flash,          // --flash FILE [--port PATH[@SERIAL]]
        Production,     // several ports at once: --flash, --settings, --motor, --report, --all-adapters
        SyncResults,    // --sync-results [--results-db URL]
        History,        // --history SERIAL [--results-db URL]
        ListBackups,    // --backups [SERIAL]
        PruneBackups,   // --prune-backups DAYS
        RestoreBackup,  // --restore-backup ID|FILE --port PATH
        DiffSettings,   // --diff-settings FILE --port PATH
        Decode,         // --decode FILE: a line capture as text
        ShowHelp,
        ShowVersion,
        Invalid,        // see error
    };

    Command command = Command::RunWindow;
    bool demo = false;          // --demo: the built-in simulated controller
    QStringList portSpecs;      // --port PATH[@SERIAL], repeatable
    QString dataDirectory;      // --data-dir DIR; empty: the default choice
    QString motorFile;
    QStringList motorNames;     // --motor NAME, repeatable; empty: every motor
    bool overwrite = false;
    QString bundleFile;         // --support-bundle FILE
    QString firmwareFile;       // --flash FILE
    bool withoutBackup = false; // --without-backup: update even when the settings can be kept nowhere
    QString settingsFile;       // --settings FILE
    QString reportFile;         // --report FILE
    bool allAdapters = false;   // --all-adapters
    // Results: where they are kept (empty: the data directory's SQLite file), one
    // controller's history, and JSON lines instead of text.
    QString resultsDb;          // --results-db postgresql://USER[:PASSWORD]@HOST[:PORT]/DB
    QString historySerial;      // --history SERIAL
    bool json = false;          // --json


    // Settings backups and the settings comparison.
    QString backupSerial;       // --backups SERIAL; empty: every controller
    int pruneDays = 0;          // --prune-backups DAYS
    bool pruneAll = false;      // --prune-backups 0 --all: every backup
    qint64 restoreId = 0;       // --restore-backup ID
    QString restoreFile;        // --restore-backup FILE (a backup the database could not take)
    QString diffFile;           // --diff-settings FILE


    QString captureFile;        // --capture FILE: the serial line as a pcap file; empty: none
    QString decodeFile;         // --decode FILE
    QString error;
    QString helpText;
};

class CommandLine
{
    Q_DECLARE_TR_FUNCTIONS(CommandLine)

public:
    // arguments[0] is the program. Works before any application object exists (so the
    // program can choose a headless one for everything but the window); the help text is
    // filled only once a QCoreApplication exists.
    static CommandLineOptions parse(const QStringList &arguments);

private:
    struct OutputOptions
    {
        const QCommandLineOption &json;
        const QCommandLineOption &capture;
        const QCommandLineOption &resultsDb;
    };
    // --json, --capture and --results-db taken where the command honours them, refused
    // (naming the option) where it does not.
    static CommandLineOptions withOutputOptions(const QCommandLineParser &parser, const OutputOptions &given,
                                                CommandLineOptions options);
};
