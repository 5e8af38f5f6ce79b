#include "results/resultsstore.h"

#include <QAtomicInteger>
#include <QLoggingCategory>
#include <QSqlDriver>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUrl>
#include <QVariant>

#include <algorithm>

#include <dlfcn.h>

const char *const ResultsStore::FILE_NAME = "results.sqlite";
const char *const ResultsStore::OUTBOX_NAME = "results-outbox.sqlite";

Q_LOGGING_CATEGORY(lcResults, "kordo.results")

namespace {

// libpq prints the server's notices ("terminating connection due to immediate shutdown")
// straight to stderr; they go to the debug log instead. What they mean for the user (the
// connection is gone) comes with the failure of the statement.
void logServerNotice(void *, const char *message)
{
    qCDebug(lcResults).noquote() << "RESULTS_STORE: server notice:" << QString::fromUtf8(message).trimmed();
}

void keepServerNoticesOffTheTerminal(const QSqlDatabase &db)
{
    using NoticeProcessor = void (*)(void *, const char *);
    using SetNoticeProcessor = NoticeProcessor (*)(void *, NoticeProcessor, void *);
    const QVariant handle = db.driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "PGconn*") != 0)
        return;
    void *connection = *static_cast<void *const *>(handle.data());
    // The driver's own libpq, already loaded: the program itself does not link it.
    void *libpq = ::dlopen("libpq.so.5", RTLD_LAZY | RTLD_NOLOAD);
    if (!libpq)
        return;
    const auto setNoticeProcessor = reinterpret_cast<SetNoticeProcessor>(::dlsym(libpq, "PQsetNoticeProcessor"));
    if (connection && setNoticeProcessor)
        setNoticeProcessor(connection, &logServerNotice, nullptr);
    ::dlclose(libpq);
}

QString nextConnectionName()
{
    static QAtomicInteger<quint32> counter;
    return QStringLiteral("kordo.results.%1").arg(counter.fetchAndAddRelaxed(1) + 1);
}

// Times travel as ISO 8601 text in UTC with milliseconds: they sort as text in both
// databases and read back exactly.
QString timeText(const QDateTime &time)
{
    return time.isValid() ? time.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzzZ")) : QString();
}

// Never NULL: an empty text stays an empty text.
QString text(const QString &value)
{
    return value.isNull() ? QStringLiteral("") : value;
}

QDateTime timeFrom(const QVariant &value)
{
    QDateTime time = QDateTime::fromString(value.toString(), Qt::ISODateWithMs);
    time.setTimeSpec(Qt::UTC);
    return time;
}

// Step n of the schema brings version n-1 to n. Written for both SQLite and PostgreSQL.
const QStringList &migrationStep(int version)
{
    static const QList<QStringList> steps {
        {
            QStringLiteral("CREATE TABLE runs (id TEXT PRIMARY KEY, station TEXT NOT NULL, operator TEXT NOT NULL, "
                           "started TEXT NOT NULL, ended TEXT NOT NULL, program_version TEXT NOT NULL, "
                           "image_sha256 TEXT NOT NULL, settings_sha256 TEXT NOT NULL, motor TEXT NOT NULL)"),
            QStringLiteral("CREATE TABLE results (run_id TEXT NOT NULL REFERENCES runs (id), port TEXT NOT NULL, "
                           "serial TEXT NOT NULL, firmware_before TEXT NOT NULL, firmware_after TEXT NOT NULL, "
                           "result TEXT NOT NULL, reason TEXT NOT NULL, what_to_do TEXT NOT NULL, "
                           "time_ms BIGINT NOT NULL, finished TEXT NOT NULL, settings_fields TEXT NOT NULL, "
                           "UNIQUE (run_id, port))"),
            QStringLiteral("CREATE INDEX results_serial ON results (serial, finished)"),
        },
    };
    return steps.at(version - 1);
}

// What the program reads and writes, checked at every connection: a table or a column that
// was dropped or renamed is named, not found out by a statement that fails in the server's
// words. The unique key lets a run be sent twice without harm.
struct ExpectedTable
{
    const char *name;
    QStringList columns;
    QStringList uniqueKey;
};

const QList<ExpectedTable> &expectedTables()
{
    static const QList<ExpectedTable> tables {
        {"runs",
         {"id", "station", "operator", "started", "ended", "program_version", "image_sha256", "settings_sha256", "motor"},
         {"id"}},
        {"results",
         {"run_id", "port", "serial", "firmware_before", "firmware_after", "result", "reason", "what_to_do", "time_ms",
          "finished", "settings_fields"},
         {"run_id", "port"}},
    };
    return tables;
}

// An advisory lock key of our own: the stations migrate one after the other.
constexpr qint64 MIGRATION_LOCK = 0x4b6f72646f; // "Kordo"

} // namespace

ResultsLocation ResultsLocation::sqlite(const QString &file)
{
    ResultsLocation location;
    location.kind = Kind::Sqlite;
    location.file = file;
    return location;
}

namespace {

// The port of "HOST[:PORT]": -1 when none is given, 0 when it is no port number.
int portOf(const QString &hostAndPort)
{
    const int colon = hostAndPort.lastIndexOf(QLatin1Char(':'));
    if (colon < 0 || hostAndPort.indexOf(QLatin1Char(']'), colon) >= 0)
        return -1; // none, or a colon inside an IPv6 address
    bool ok = false;
    const int port = hostAndPort.mid(colon + 1).toInt(&ok);
    return ok && port >= 1 && port <= 65535 ? port : 0;
}

} // namespace

// The URL may hold a password: what is wrong is named without ever repeating the text.
bool ResultsLocation::parse(const QString &text, ResultsLocation *location, QString *error)
{
    QString problem;
    const int schemeEnd = text.indexOf(QLatin1String("://"));
    const QString scheme = schemeEnd < 0 ? QString() : text.left(schemeEnd);
    const QString rest = schemeEnd < 0 ? QString() : text.mid(schemeEnd + 3);
    // The user information ends at the last @: a password may hold an @ or a / as well.
    const int at = rest.lastIndexOf(QLatin1Char('@'));
    const QString userInfo = at < 0 ? QString() : rest.left(at);
    const QString hostAndPath = rest.mid(at + 1);
    const QString hostAndPort = hostAndPath.left(hostAndPath.indexOf(QLatin1Char('/')));
    const QUrl url(text, QUrl::StrictMode);
    const QString database = url.path(QUrl::FullyDecoded).mid(1);
    const auto holdsUnencoded = [](const QString &part) {
        for (const QChar c : {QLatin1Char('@'), QLatin1Char('/'), QLatin1Char('?'), QLatin1Char('#')}) {
            if (part.contains(c))
                return true;
        }
        return false;
    };
    if (scheme != QLatin1String("postgresql") && scheme != QLatin1String("postgres"))
        problem = tr("it does not begin with postgresql://");
    else if (userInfo.isEmpty() || userInfo.startsWith(QLatin1Char(':')))
        problem = tr("it names no user (USER@ before the host)");
    else if (holdsUnencoded(userInfo))
        problem = tr("the user name or the password holds an @, /, ? or # as it is: write them as %40, %2F, %3F and %23");
    else if (hostAndPath.indexOf(QLatin1Char('/')) < 0 || hostAndPort.isEmpty() || hostAndPort.startsWith(QLatin1Char(':')))
        problem = tr("it names no host, or no database after the host (HOST/DB)");
    else if (portOf(hostAndPort) == 0)
        problem = tr("the port after the host is not a number from 1 to 65535");
    else if (!url.isValid() || url.host().isEmpty())
        problem = tr("the user name, the password or the host holds a character a URL does not allow there: write it "
                     "percent-encoded (%XX)");
    else if (url.hasQuery() || url.hasFragment())
        problem = tr("it takes no options after the database name");
    else if (database.isEmpty() || database.contains(QLatin1Char('/')))
        problem = tr("it names no database, or more than one (one name after the host: HOST/DB)");
    if (!problem.isEmpty()) {
        if (error)
            *error = tr("The results database URL (--results-db) is not postgresql://USER[:PASSWORD]@HOST[:PORT]/DB: %1.")
                         .arg(problem);
        return false;
    }
    ResultsLocation parsed;
    parsed.kind = Kind::PostgreSql;
    parsed.host = url.host(QUrl::FullyDecoded);
    parsed.port = url.port(5432);
    parsed.user = url.userName(QUrl::FullyDecoded);
    parsed.password = url.password(QUrl::FullyDecoded);
    parsed.database = database;
    *location = parsed;
    return true;
}

QString ResultsLocation::displayName() const
{
    if (kind == Kind::Sqlite)
        return file;
    QUrl url;
    url.setScheme(QStringLiteral("postgresql"));
    url.setUserName(user);
    url.setHost(host);
    url.setPort(port);
    url.setPath(QLatin1Char('/') + database);
    // Spaces encoded: what is shown can be given back to --results-db as it stands.
    return url.toString(QUrl::EncodeSpaces);
}

QString ResultsLocation::driverName() const
{
    return kind == Kind::Sqlite ? QStringLiteral("QSQLITE") : QStringLiteral("QPSQL");
}

bool ResultsLocation::driverAvailable() const
{
    return QSqlDatabase::isDriverAvailable(driverName());
}

ResultsStore::ResultsStore(const ResultsLocation &location)
    : m_location(location), m_connectionName(nextConnectionName())
{
}

ResultsStore::~ResultsStore()
{
    if (QSqlDatabase::contains(m_connectionName)) {
        {
            QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(m_connectionName);
    }
}

bool ResultsStore::fail(const QString &what)
{
    m_error = what;
    return false;
}

bool ResultsStore::exec(const QString &statement)
{
    QSqlQuery query(QSqlDatabase::database(m_connectionName, false));
    if (query.exec(statement))
        return true;
    return fail(query.lastError().text());
}

bool ResultsStore::begin(bool forWriting)
{
    // SQLite: the write lock at the start, so two writers never deadlock on an upgrade.
    if (m_location.kind == ResultsLocation::Kind::Sqlite && forWriting)
        return exec(QStringLiteral("BEGIN IMMEDIATE"));
    return exec(QStringLiteral("BEGIN"));
}

// A transaction that cannot be committed is rolled back: it leaves nothing behind.
bool ResultsStore::commit()
{
    if (exec(QStringLiteral("COMMIT")))
        return true;
    rollback();
    return false;
}

void ResultsStore::rollback()
{
    const QString error = m_error;
    QSqlQuery query(QSqlDatabase::database(m_connectionName, false));
    query.exec(QStringLiteral("ROLLBACK"));
    m_error = error; // the cause, not the rollback's word
}

bool ResultsStore::open()
{
    if (m_open)
        return true;
    if (!m_location.driverAvailable())
        return fail(tr("The database driver %1 is missing (for PostgreSQL: the package libqt5sql5-psql).")
                        .arg(m_location.driverName()));
    QSqlDatabase db = QSqlDatabase::contains(m_connectionName)
                          ? QSqlDatabase::database(m_connectionName, false)
                          : QSqlDatabase::addDatabase(m_location.driverName(), m_connectionName);
    if (m_location.kind == ResultsLocation::Kind::Sqlite) {
        db.setDatabaseName(m_location.file);
        // Several processes of one station may record at once: they wait for each other.
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(BUSY_TIMEOUT_MS));
    } else {
        db.setHostName(m_location.host);
        db.setPort(m_location.port);
        db.setUserName(m_location.user);
        db.setPassword(m_location.password);
        db.setDatabaseName(m_location.database);
        db.setConnectOptions(QStringLiteral("connect_timeout=5"));
    }
    if (!db.open())
        return fail(tr("The results database %1 cannot be opened: %2")
                        .arg(m_location.displayName(), db.lastError().text()));
    if (m_location.kind == ResultsLocation::Kind::PostgreSql)
        keepServerNoticesOffTheTerminal(db);
    if (m_location.kind == ResultsLocation::Kind::Sqlite)
        tellWhenLocked();
    if (!migrate() || !checkSchema()) {
        const QString cause = m_error;
        db.close();
        return fail(tr("The results database %1 cannot be used: %2").arg(m_location.displayName(), cause));
    }
    m_open = true;
    return true;
}

int ResultsStore::schemaVersion()
{
    QSqlQuery query(QSqlDatabase::database(m_connectionName, false));
    if (!query.exec(QStringLiteral("SELECT MAX(version) FROM schema_version")))
        return -1;
    return query.next() ? query.value(0).toInt() : 0;
}

bool ResultsStore::migrate()
{
    const bool postgres = m_location.kind == ResultsLocation::Kind::PostgreSql;
    // The server's notices ("already exists, skipping") are not for the user.
    if (postgres && !exec(QStringLiteral("SET client_min_messages TO WARNING")))
        return false;
    // Up to date, as nearly always: one query, no lock.
    if (schemaVersion() == SCHEMA_VERSION)
        return true;
    if (!begin(true))
        return false;
    if (postgres && !exec(QStringLiteral("SELECT pg_advisory_xact_lock(%1)").arg(MIGRATION_LOCK))) {
        rollback();
        return false;
    }
    if (!exec(QStringLiteral("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)"))) {
        rollback();
        return false;
    }
    const int version = schemaVersion();
    if (version < 0) {
        rollback();
        return fail(tr("its schema version cannot be read"));
    }
    if (version > SCHEMA_VERSION) {
        rollback();
        return fail(tr("it was written by a newer program (schema version %1, this program knows %2)")
                        .arg(version)
                        .arg(SCHEMA_VERSION));
    }
    for (int step = version + 1; step <= SCHEMA_VERSION; ++step) {
        for (const QString &statement : migrationStep(step)) {
            if (!exec(statement)) {
                rollback();
                return false;
            }
        }
    }
    if (version < SCHEMA_VERSION
        && !(exec(QStringLiteral("DELETE FROM schema_version"))
             && exec(QStringLiteral("INSERT INTO schema_version (version) VALUES (%1)").arg(SCHEMA_VERSION)))) {
        rollback();
        return false;
    }
    return commit();
}

void ResultsStore::tellWhenLocked()
{
    if (!m_waitNotice)
        return;
    QSqlQuery query(QSqlDatabase::database(m_connectionName, false));
    query.exec(QStringLiteral("PRAGMA busy_timeout = 0"));
    if (query.exec(QStringLiteral("BEGIN IMMEDIATE"))) {
        query.exec(QStringLiteral("ROLLBACK"));
    } else {
        const QString code = query.lastError().nativeErrorCode();
        if (code == QLatin1String("5") || code == QLatin1String("6")) // SQLITE_BUSY, SQLITE_LOCKED
            m_waitNotice(tr("The results database %1 is locked by another program: waiting up to %2 s for it.")
                             .arg(m_location.file)
                             .arg(BUSY_TIMEOUT_MS / 1000));
    }
    query.exec(QStringLiteral("PRAGMA busy_timeout = %1").arg(BUSY_TIMEOUT_MS));
}

QList<QStringList> ResultsStore::uniqueKeys(const QString &table, bool *ok)
{
    QList<QStringList> keys;
    *ok = false;
    QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
    if (m_location.kind == ResultsLocation::Kind::Sqlite) {
        QSqlQuery indexes(db);
        if (!indexes.exec(QStringLiteral("PRAGMA index_list(\"%1\")").arg(table)))
            return keys;
        QStringList unique;
        while (indexes.next()) {
            if (indexes.value(2).toInt() == 1)
                unique << indexes.value(1).toString();
        }
        for (const QString &index : qAsConst(unique)) {
            QSqlQuery columns(db);
            if (!columns.exec(QStringLiteral("PRAGMA index_info(\"%1\")").arg(index)))
                return keys;
            QStringList key;
            while (columns.next())
                key << columns.value(2).toString();
            keys << key;
        }
    } else {
        QSqlQuery query(db);
        query.prepare(QStringLiteral("SELECT i.indexrelid, a.attname FROM pg_index i JOIN pg_attribute a "
                                     "ON a.attrelid = i.indrelid AND a.attnum = ANY (i.indkey) "
                                     "WHERE i.indisunique AND i.indrelid = to_regclass(?) ORDER BY i.indexrelid"));
        query.addBindValue(table);
        if (!query.exec())
            return keys;
        QVariant current;
        while (query.next()) {
            if (keys.isEmpty() || query.value(0) != current)
                keys.append(QStringList());
            current = query.value(0);
            keys.last() << query.value(1).toString();
        }
    }
    *ok = true;
    return keys;
}

bool ResultsStore::checkSchema()
{
    QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
    for (const ExpectedTable &expected : expectedTables()) {
        const QString table = QLatin1String(expected.name);
        // A table has columns: none means none of that name is visible (search path included).
        const QSqlRecord columns = db.record(table);
        if (columns.isEmpty())
            return fail(tr("the table %1 is missing").arg(table));
        for (const QString &column : expected.columns) {
            if (columns.indexOf(column) < 0)
                return fail(tr("the table %1 has no column %2").arg(table, column));
        }
        bool read = false;
        QList<QStringList> keys = uniqueKeys(table, &read);
        if (!read)
            return fail(tr("the keys of the table %1 cannot be read").arg(table));
        QStringList wanted = expected.uniqueKey;
        std::sort(wanted.begin(), wanted.end());
        const bool found = std::any_of(keys.begin(), keys.end(), [&wanted](QStringList key) {
            std::sort(key.begin(), key.end());
            return key == wanted;
        });
        if (!found)
            return fail(tr("the table %1 has no unique key on %2").arg(table, expected.uniqueKey.join(QStringLiteral(", "))));
    }
    return true;
}

bool ResultsStore::record(const RunRecord &run, const QList<ResultRecord> &results)
{
    if (!m_open && !open())
        return false;
    if (!begin(true))
        return false;
    QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
    QSqlQuery runQuery(db);
    runQuery.prepare(QStringLiteral(
        "INSERT INTO runs (id, station, operator, started, ended, program_version, image_sha256, settings_sha256, motor) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?) ON CONFLICT (id) DO NOTHING"));
    for (const QVariant &value : {QVariant(run.id), QVariant(run.station), QVariant(run.operatorName),
                                  QVariant(timeText(run.started)), QVariant(timeText(run.ended)),
                                  QVariant(run.programVersion), QVariant(run.imageSha256),
                                  QVariant(run.settingsSha256), QVariant(run.motor)})
        runQuery.addBindValue(text(value.toString()));
    if (!runQuery.exec()) {
        fail(runQuery.lastError().text());
        rollback();
        return false;
    }
    // Every port in one statement: one round trip to the server, however many ports.
    if (!results.isEmpty()) {
        QStringList rows;
        for (int i = 0; i < results.size(); ++i)
            rows << QStringLiteral("(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
        QSqlQuery resultQuery(db);
        resultQuery.prepare(QStringLiteral("INSERT INTO results (run_id, port, serial, firmware_before, firmware_after, "
                                           "result, reason, what_to_do, time_ms, finished, settings_fields) VALUES %1 "
                                           "ON CONFLICT (run_id, port) DO NOTHING")
                                .arg(rows.join(QStringLiteral(", "))));
        for (const ResultRecord &result : results) {
            resultQuery.addBindValue(text(run.id));
            resultQuery.addBindValue(text(result.port));
            resultQuery.addBindValue(text(result.serial));
            resultQuery.addBindValue(text(result.firmwareBefore));
            resultQuery.addBindValue(text(result.firmwareAfter));
            resultQuery.addBindValue(result.success ? QStringLiteral("ok") : QStringLiteral("failed"));
            resultQuery.addBindValue(text(result.reason));
            resultQuery.addBindValue(text(result.advice));
            resultQuery.addBindValue(result.milliseconds);
            resultQuery.addBindValue(text(timeText(result.finished)));
            resultQuery.addBindValue(text(result.settingsFields.join(QLatin1Char(','))));
        }
        if (!resultQuery.exec()) {
            fail(resultQuery.lastError().text());
            rollback();
            return false;
        }
    }
    return commit();
}

namespace {

const char *const RUN_COLUMNS =
    "r.id, r.station, r.operator, r.started, r.ended, r.program_version, r.image_sha256, r.settings_sha256, r.motor";
const char *const RESULT_COLUMNS = "s.port, s.serial, s.firmware_before, s.firmware_after, s.result, s.reason, "
                                   "s.what_to_do, s.time_ms, s.finished, s.settings_fields";

RunRecord runFrom(const QSqlQuery &query, int first)
{
    RunRecord run;
    run.id = query.value(first).toString();
    run.station = query.value(first + 1).toString();
    run.operatorName = query.value(first + 2).toString();
    run.started = timeFrom(query.value(first + 3));
    run.ended = timeFrom(query.value(first + 4));
    run.programVersion = query.value(first + 5).toString();
    run.imageSha256 = query.value(first + 6).toString();
    run.settingsSha256 = query.value(first + 7).toString();
    run.motor = query.value(first + 8).toString();
    return run;
}

ResultRecord resultFrom(const QSqlQuery &query, int first)
{
    ResultRecord result;
    result.port = query.value(first).toString();
    result.serial = query.value(first + 1).toString();
    result.firmwareBefore = query.value(first + 2).toString();
    result.firmwareAfter = query.value(first + 3).toString();
    result.success = query.value(first + 4).toString() == QLatin1String("ok");
    result.reason = query.value(first + 5).toString();
    result.advice = query.value(first + 6).toString();
    result.milliseconds = query.value(first + 7).toLongLong();
    result.finished = timeFrom(query.value(first + 8));
    const QString fields = query.value(first + 9).toString();
    result.settingsFields = fields.isEmpty() ? QStringList() : fields.split(QLatin1Char(','));
    return result;
}

} // namespace

QList<HistoryEntry> ResultsStore::history(const QString &serial, bool *ok)
{
    QList<HistoryEntry> entries;
    if (ok)
        *ok = false;
    if (!m_open && !open())
        return entries;
    QSqlQuery query(QSqlDatabase::database(m_connectionName, false));
    query.setForwardOnly(true);
    query.prepare(QStringLiteral("SELECT %1, %2 FROM results s JOIN runs r ON r.id = s.run_id WHERE s.serial = ? "
                                 "ORDER BY s.finished DESC, r.started DESC, s.port")
                      .arg(QLatin1String(RUN_COLUMNS), QLatin1String(RESULT_COLUMNS)));
    query.addBindValue(serial);
    if (!query.exec()) {
        fail(query.lastError().text());
        return entries;
    }
    while (query.next())
        entries << HistoryEntry {runFrom(query, 0), resultFrom(query, 9)};
    if (ok)
        *ok = true;
    return entries;
}

QStringList ResultsStore::runIds(bool *ok)
{
    QStringList ids;
    if (ok)
        *ok = false;
    if (!m_open && !open())
        return ids;
    QSqlQuery query(QSqlDatabase::database(m_connectionName, false));
    if (!query.exec(QStringLiteral("SELECT id FROM runs ORDER BY started, id"))) {
        fail(query.lastError().text());
        return ids;
    }
    while (query.next())
        ids << query.value(0).toString();
    if (ok)
        *ok = true;
    return ids;
}

bool ResultsStore::loadRun(const QString &id, RunRecord *run, QList<ResultRecord> *results)
{
    if (!m_open && !open())
        return false;
    QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
    QSqlQuery runQuery(db);
    runQuery.prepare(QStringLiteral("SELECT %1 FROM runs r WHERE r.id = ?").arg(QLatin1String(RUN_COLUMNS)));
    runQuery.addBindValue(id);
    if (!runQuery.exec())
        return fail(runQuery.lastError().text());
    if (!runQuery.next())
        return fail(tr("The run %1 is not stored.").arg(id));
    *run = runFrom(runQuery, 0);
    QSqlQuery resultQuery(db);
    resultQuery.prepare(
        QStringLiteral("SELECT %1 FROM results s WHERE s.run_id = ? ORDER BY s.port").arg(QLatin1String(RESULT_COLUMNS)));
    resultQuery.addBindValue(id);
    if (!resultQuery.exec())
        return fail(resultQuery.lastError().text());
    results->clear();
    while (resultQuery.next())
        results->append(resultFrom(resultQuery, 0));
    return true;
}

bool ResultsStore::removeRun(const QString &id)
{
    if (!m_open && !open())
        return false;
    if (!begin(true))
        return false;
    QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
    for (const QString &statement :
         {QStringLiteral("DELETE FROM results WHERE run_id = ?"), QStringLiteral("DELETE FROM runs WHERE id = ?")}) {
        QSqlQuery query(db);
        query.prepare(statement);
        query.addBindValue(id);
        if (!query.exec()) {
            fail(query.lastError().text());
            rollback();
            return false;
        }
    }
    return commit();
}
