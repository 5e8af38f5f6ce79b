#pragma once

#include <QCoreApplication>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// Where the results of production runs are kept: an SQLite file (the default, in the data
// directory's database folder) or a PostgreSQL database shared by several stations.
struct ResultsLocation
{
    Q_DECLARE_TR_FUNCTIONS(ResultsLocation)

public:
    enum class Kind { Sqlite, PostgreSql };

    Kind kind = Kind::Sqlite;
    QString file;        // Sqlite: the database file
    QString host;        // PostgreSql
    int port = 5432;
    QString user;
    QString password;    // empty: libpq takes it from PGPASSWORD or ~/.pgpass
    QString database;

    static ResultsLocation sqlite(const QString &file);
    // postgresql://USER[:PASSWORD]@HOST[:PORT]/DB (also postgres://); false with the reason
    // when the text is not such a URL.
    static bool parse(const QString &url, ResultsLocation *location, QString *error);
    // For the user: the file, or the URL without its password.
    QString displayName() const;
    // Whether Qt has the database driver this location needs.
    bool driverAvailable() const;
    QString driverName() const;
};

// One production run: who ran what, where and when.
struct RunRecord
{
    QString id;              // a UUID made by the program: the same run is never recorded twice
    QString station;         // the host name
    QString operatorName;    // the user name
    QDateTime started;       // UTC
    QDateTime ended;         // UTC
    QString programVersion;
    QString imageSha256;     // hex; empty: no firmware written
    QString settingsSha256;  // hex; empty: no settings file
    QString motor;           // empty: no motor written
};

// What one port of a run did to its controller.
struct ResultRecord
{
    QString port;
    QString serial;          // empty: not known
    QString firmwareBefore;
    QString firmwareAfter;
    bool success = false;
    QString reason;          // why it failed; empty on success
    QString advice;          // what to do about a failure
    qint64 milliseconds = 0; // how long the port took
    QDateTime finished;      // UTC
    QStringList settingsFields; // the settings fields the run wrote to the controller
};

struct HistoryEntry
{
    RunRecord run;
    ResultRecord result;
};

// The results database: runs and their results, the schema created and migrated by the
// program (table schema_version). Each run is written with its results in one transaction,
// and each result only once (unique run and port; a run written again adds nothing), so
// several stations may write at once and an outbox may be sent again.
//
// A store holds a database connection of its own: make it, use it and destroy it in one
// thread.
class ResultsStore
{
    Q_DECLARE_TR_FUNCTIONS(ResultsStore)

public:
    static constexpr int SCHEMA_VERSION = 1;
    static const char *const FILE_NAME;   // "results.sqlite" in the database folder
    static const char *const OUTBOX_NAME; // "results-outbox.sqlite" in the database folder

    explicit ResultsStore(const ResultsLocation &location);
    ~ResultsStore();
    ResultsStore(const ResultsStore &) = delete;
    ResultsStore &operator=(const ResultsStore &) = delete;

    // Told once when the database is locked by another program and the store waits for it
    // (SQLite): the wait is never silent.
    using WaitNotice = std::function<void(const QString &)>;
    void setWaitNotice(const WaitNotice &notice) { m_waitNotice = notice; }
    static constexpr int BUSY_TIMEOUT_MS = 5000;

    // Connects and brings the schema up to date; false with errorString() when it cannot.
    bool open();
    bool isOpen() const { return m_open; }
    QString errorString() const { return m_error; }
    const ResultsLocation &location() const { return m_location; }

    // The schema version the database holds (0: none yet, -1: unreadable).
    int schemaVersion();

    // The run and its results in one transaction; what was written before stays as it was.
    bool record(const RunRecord &run, const QList<ResultRecord> &results);

    // Every result for one controller, newest first. ok (when given) says whether the
    // query worked.
    QList<HistoryEntry> history(const QString &serial, bool *ok = nullptr);

    // The runs held (an outbox's pending runs), oldest first.
    QStringList runIds(bool *ok = nullptr);
    bool loadRun(const QString &id, RunRecord *run, QList<ResultRecord> *results);
    // The run and its results, in one transaction.
    bool removeRun(const QString &id);

private:
    bool fail(const QString &what);
    bool migrate();
    // The tables and columns this program uses, and the unique keys it relies on; false
    // with errorString() naming the first thing missing.
    bool checkSchema();
    // SQLite: whether another program holds the write lock now (told to the wait notice).
    void tellWhenLocked();
    // The column sets of the table's unique indexes (its primary key among them).
    QList<QStringList> uniqueKeys(const QString &table, bool *ok);
    bool exec(const QString &statement);
    bool begin(bool forWriting);
    bool commit();
    void rollback();

    ResultsLocation m_location;
    QString m_connectionName;
    bool m_open = false;
    QString m_error;
    WaitNotice m_waitNotice;
};
