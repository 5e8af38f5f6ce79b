#include "results/resultsstore.h"

#include <QAtomicInteger>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>
#include <QVariant>

const char *const ResultsStore::FILE_NAME = "results.sqlite";
const char *const ResultsStore::OUTBOX_NAME = "results-outbox.sqlite";

namespace {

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

bool ResultsLocation::parse(const QString &text, ResultsLocation *location, QString *error)
{
    const QUrl url(text, QUrl::StrictMode);
    const QString scheme = url.scheme();
    const QString database = url.path(QUrl::FullyDecoded).mid(1);
    QString problem;
    if (!url.isValid() || (scheme != QLatin1String("postgresql") && scheme != QLatin1String("postgres")))
        problem = tr("The results database %1 is not a URL postgresql://USER[:PASSWORD]@HOST[:PORT]/DB.").arg(text);
    else if (url.host().isEmpty() || url.userName().isEmpty() || database.isEmpty() || database.contains(QLatin1Char('/')))
        problem = tr("The results database %1 needs a user, a host and a database: "
                     "postgresql://USER[:PASSWORD]@HOST[:PORT]/DB.")
                      .arg(text);
    else if (url.hasQuery() || url.hasFragment())
        problem = tr("The results database %1 takes no options after the database name.").arg(text);
    if (!problem.isEmpty()) {
        if (error)
            *error = problem;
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
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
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
    if (!migrate()) {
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
