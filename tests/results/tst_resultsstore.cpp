#include "app/datadirectory.h"
#include "cli/resultscommand.h"
#include "results/resultsrecorder.h"
#include "results/resultsstore.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>
#include <QtTest>

// The results store on SQLite: the schema made from nothing, each result written once
// however often its run is sent, the history of one controller newest first, and the outbox
// that keeps a run the database cannot take until it is sent.
class TestResultsStore : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    int m_files = 0;

    QString newFile() { return m_dir.filePath(QStringLiteral("results-%1.sqlite").arg(++m_files)); }

    static RunRecord run(const QString &id, const QDateTime &started)
    {
        RunRecord run = ResultsRecorder::newRun(QStringLiteral("1.1.0"));
        run.id = id;
        run.started = started;
        run.ended = started.addSecs(30);
        run.imageSha256 = QStringLiteral("ab12");
        run.motor = QStringLiteral("M1");
        return run;
    }

    static ResultRecord result(const QString &port, const QString &serial, bool success, const QDateTime &finished)
    {
        ResultRecord result;
        result.port = port;
        result.serial = serial;
        result.firmwareBefore = QStringLiteral("1.2.3");
        result.firmwareAfter = success ? QStringLiteral("1.3.0") : QString();
        result.success = success;
        result.reason = success ? QString() : QStringLiteral("No controller was found, it said, \"twice\"");
        result.advice = success ? QString() : QStringLiteral("re-run --flash on this port");
        result.milliseconds = 12345;
        result.finished = finished;
        result.settingsFields = QStringList {QStringLiteral("dead_zone"), QStringLiteral("ttl")};
        return result;
    }

    // Rows of a table, read through a connection of the test's own.
    static int rows(const QString &file, const QString &table)
    {
        int count = -1;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("check"));
            db.setDatabaseName(file);
            if (db.open()) {
                QSqlQuery query(db);
                if (query.exec(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)) && query.next())
                    count = query.value(0).toInt();
            }
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("check"));
        return count;
    }

private slots:
    void schemaMadeFromAnEmptyFile()
    {
        const QString file = newFile();
        QFile empty(file);
        QVERIFY(empty.open(QIODevice::WriteOnly));
        empty.close();
        {
            ResultsStore store(ResultsLocation::sqlite(file));
            QVERIFY2(store.open(), qPrintable(store.errorString()));
            QCOMPARE(store.schemaVersion(), ResultsStore::SCHEMA_VERSION);
        }
        QCOMPARE(rows(file, QStringLiteral("runs")), 0);
        QCOMPARE(rows(file, QStringLiteral("results")), 0);
        QCOMPARE(rows(file, QStringLiteral("schema_version")), 1);
        // Opened again: the schema is left as it is, nothing added.
        ResultsStore again(ResultsLocation::sqlite(file));
        QVERIFY2(again.open(), qPrintable(again.errorString()));
        QCOMPARE(rows(file, QStringLiteral("schema_version")), 1);
    }

    void newerSchemaIsNotTouched()
    {
        const QString file = newFile();
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("newer"));
            db.setDatabaseName(file);
            QVERIFY(db.open());
            QSqlQuery query(db);
            QVERIFY(query.exec(QStringLiteral("CREATE TABLE schema_version (version INTEGER NOT NULL)")));
            QVERIFY(query.exec(QStringLiteral("INSERT INTO schema_version VALUES (99)")));
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("newer"));
        ResultsStore store(ResultsLocation::sqlite(file));
        QVERIFY(!store.open());
        QVERIFY2(store.errorString().contains(QLatin1String("newer program")), qPrintable(store.errorString()));
        QVERIFY(!store.record(run(QStringLiteral("r"), QDateTime::currentDateTimeUtc()), {}));
        QCOMPARE(rows(file, QStringLiteral("schema_version")), 1);
    }

    // A run sent twice (an outbox sent again, a commit whose answer was lost) adds nothing;
    // what the database had stays as it was.
    void eachResultWrittenOnce()
    {
        const QString file = newFile();
        const QDateTime t0 = QDateTime::fromString(QStringLiteral("2026-03-01T10:00:00.000Z"), Qt::ISODateWithMs);
        ResultsStore store(ResultsLocation::sqlite(file));
        const RunRecord first = run(QStringLiteral("run-1"), t0);
        QVERIFY2(store.record(first, {result(QStringLiteral("/dev/ttyUSB0"), QStringLiteral("1001"), true, t0),
                                      result(QStringLiteral("/dev/ttyUSB1"), QStringLiteral("1002"), false, t0)}),
                 qPrintable(store.errorString()));
        // Again, with one more port and a changed row: only the new port is added.
        ResultRecord changed = result(QStringLiteral("/dev/ttyUSB0"), QStringLiteral("1001"), false, t0);
        QVERIFY2(store.record(first, {changed, result(QStringLiteral("/dev/ttyUSB2"), QStringLiteral("1003"), true, t0)}),
                 qPrintable(store.errorString()));
        QCOMPARE(rows(file, QStringLiteral("runs")), 1);
        QCOMPARE(rows(file, QStringLiteral("results")), 3);
        const QList<HistoryEntry> history = store.history(QStringLiteral("1001"));
        QCOMPARE(history.size(), 1);
        QVERIFY(history[0].result.success);

        // Everything read back as written.
        const HistoryEntry failed = store.history(QStringLiteral("1002")).value(0);
        const ResultRecord expected = result(QStringLiteral("/dev/ttyUSB1"), QStringLiteral("1002"), false, t0);
        QCOMPARE(failed.run.id, first.id);
        QCOMPARE(failed.run.station, first.station);
        QCOMPARE(failed.run.operatorName, first.operatorName);
        QCOMPARE(failed.run.started, first.started);
        QCOMPARE(failed.run.ended, first.ended);
        QCOMPARE(failed.run.imageSha256, first.imageSha256);
        QCOMPARE(failed.run.motor, first.motor);
        QCOMPARE(failed.result.port, expected.port);
        QCOMPARE(failed.result.reason, expected.reason);
        QCOMPARE(failed.result.advice, expected.advice);
        QCOMPARE(failed.result.success, false);
        QCOMPARE(failed.result.milliseconds, expected.milliseconds);
        QCOMPARE(failed.result.finished, expected.finished);
        QCOMPARE(failed.result.settingsFields, expected.settingsFields);
    }

    void historyNewestFirst()
    {
        ResultsStore store(ResultsLocation::sqlite(newFile()));
        const QDateTime t0 = QDateTime::fromString(QStringLiteral("2026-03-01T10:00:00.000Z"), Qt::ISODateWithMs);
        // Recorded out of order: a day later, then the first, then an hour later.
        const QList<int> offsets {86400, 0, 3600};
        for (int i = 0; i < offsets.size(); ++i) {
            const QDateTime started = t0.addSecs(offsets[i]);
            QVERIFY(store.record(run(QStringLiteral("run-%1").arg(i), started),
                                 {result(QStringLiteral("/dev/ttyUSB0"), QStringLiteral("7"), i != 1, started.addSecs(20)),
                                  result(QStringLiteral("/dev/ttyUSB1"), QStringLiteral("8"), true, started.addSecs(20))}));
        }
        bool ok = false;
        const QList<HistoryEntry> history = store.history(QStringLiteral("7"), &ok);
        QVERIFY(ok);
        QCOMPARE(history.size(), 3);
        QCOMPARE(history[0].run.id, QStringLiteral("run-0"));
        QCOMPARE(history[1].run.id, QStringLiteral("run-2"));
        QCOMPARE(history[2].run.id, QStringLiteral("run-1"));
        QVERIFY(!history[2].result.success);
        QVERIFY(store.history(QStringLiteral("nobody"), &ok).isEmpty());
        QVERIFY(ok);
    }

    // The database cannot be written (its folder is missing): the run waits in the outbox,
    // and arrives once, with its results, when the outbox is sent.
    void outboxKeepsWhatTheDatabaseCannotTake()
    {
        const QString missingDir = m_dir.filePath(QStringLiteral("later"));
        const QString target = QDir(missingDir).filePath(QStringLiteral("results.sqlite"));
        const QString outbox = m_dir.filePath(QStringLiteral("outbox.sqlite"));
        ResultsRecorder recorder(ResultsLocation::sqlite(target), outbox);
        const QDateTime t0 = QDateTime::currentDateTimeUtc();
        const ResultsRecorder::Outcome first =
            recorder.record(run(QStringLiteral("a"), t0), {result(QStringLiteral("p0"), QStringLiteral("11"), true, t0),
                                                           result(QStringLiteral("p1"), QStringLiteral("12"), true, t0)});
        QCOMPARE(first.status, ResultsRecorder::Status::InOutbox);
        QVERIFY2(first.message.contains(QLatin1String("wait in the outbox")), qPrintable(first.message));
        QCOMPARE(rows(outbox, QStringLiteral("results")), 2);

        ResultsRecorder::SyncOutcome failed = recorder.sync();
        QVERIFY(!failed.ok);
        QCOMPARE(failed.sent, 0);
        QCOMPARE(failed.waiting, 1);

        QVERIFY(QDir().mkpath(missingDir));
        const ResultsRecorder::SyncOutcome sent = recorder.sync();
        QVERIFY2(sent.ok, qPrintable(sent.error));
        QCOMPARE(sent.sent, 1);
        QCOMPARE(sent.waiting, 0);
        QCOMPARE(rows(target, QStringLiteral("results")), 2);
        QCOMPARE(rows(outbox, QStringLiteral("runs")), 0);
        // Sent again: nothing more.
        QCOMPARE(recorder.sync().sent, 0);
        QCOMPARE(rows(target, QStringLiteral("results")), 2);
    }

    // The next run that reaches the database takes what waited in the outbox along, once.
    void nextRunSendsTheOutbox()
    {
        const QString laterDir = m_dir.filePath(QStringLiteral("next"));
        const QString target = QDir(laterDir).filePath(QStringLiteral("results.sqlite"));
        const QString outbox = m_dir.filePath(QStringLiteral("next-outbox.sqlite"));
        ResultsRecorder recorder(ResultsLocation::sqlite(target), outbox);
        const QDateTime t0 = QDateTime::currentDateTimeUtc();
        QCOMPARE(recorder.record(run(QStringLiteral("n1"), t0), {result(QStringLiteral("p0"), QStringLiteral("21"), true, t0)})
                     .status,
                 ResultsRecorder::Status::InOutbox);
        QVERIFY(QDir().mkpath(laterDir));
        ResultsStore early(ResultsLocation::sqlite(target)); // as the line opens it while it runs
        QVERIFY(early.open());
        const ResultsRecorder::Outcome next = recorder.record(
            run(QStringLiteral("n2"), t0.addSecs(60)), {result(QStringLiteral("p0"), QStringLiteral("22"), true, t0)}, &early);
        QCOMPARE(next.status, ResultsRecorder::Status::Recorded);
        QCOMPARE(next.outboxSent, 1);
        QVERIFY2(next.message.contains(QLatin1String("Earlier runs sent from the outbox: 1.")), qPrintable(next.message));
        QCOMPARE(rows(target, QStringLiteral("runs")), 2);
        QCOMPARE(rows(target, QStringLiteral("results")), 2);
        QCOMPARE(rows(outbox, QStringLiteral("runs")), 0);
    }

    // Neither the database nor the outbox can be written: the caller hears it.
    void nothingWritableIsSaid()
    {
        const QString missing = m_dir.filePath(QStringLiteral("gone/deeper"));
        ResultsRecorder recorder(ResultsLocation::sqlite(QDir(missing).filePath(QStringLiteral("r.sqlite"))),
                                 QDir(missing).filePath(QStringLiteral("o.sqlite")));
        const QDateTime t0 = QDateTime::currentDateTimeUtc();
        const ResultsRecorder::Outcome outcome =
            recorder.record(run(QStringLiteral("c"), t0), {result(QStringLiteral("p0"), QStringLiteral("1"), true, t0)});
        QCOMPARE(outcome.status, ResultsRecorder::Status::Lost);
        QVERIFY(outcome.message.contains(QLatin1String("could not be recorded")));
    }

    // Text from a shared database reaches the terminal with its control characters escaped.
    void historyShowsControlCharactersEscaped()
    {
        const QString data = m_dir.filePath(QStringLiteral("escapes"));
        QVERIFY(QDir().mkpath(data + QStringLiteral("/Kordo_Db")));
        const QDateTime t0 = QDateTime::currentDateTimeUtc();
        ResultRecord forged = result(QStringLiteral("/dev/ttyUSB0\r"), QStringLiteral("4711"), false, t0);
        forged.reason = QStringLiteral("\x1b[2J\x1b]0;owned\x07 cleared");
        forged.firmwareBefore = QStringLiteral("1.2\n3");
        {
            ResultsStore store(ResultsLocation::sqlite(data + QStringLiteral("/Kordo_Db/results.sqlite")));
            QVERIFY2(store.record(run(QStringLiteral("forged"), t0), {forged}), qPrintable(store.errorString()));
        }
        QString out, err;
        QTextStream o(&out), e(&err);
        QCOMPARE(ResultsCommand(DataDirectory::resolve(data), QString(), o, e).history(QStringLiteral("4711"), false), 0);
        o.flush();
        for (const QChar c : qAsConst(out))
            QVERIFY2(c == QLatin1Char('\n') || c.unicode() >= 0x20, qPrintable(out.toUtf8().toHex()));
        QVERIFY2(out.contains(QLatin1String("\\x1b[2J\\x1b]0;owned\\x07 cleared")), qPrintable(out));
        QVERIFY2(out.contains(QLatin1String("1.2\\n3")), qPrintable(out));
        QVERIFY2(out.contains(QLatin1String("/dev/ttyUSB0\\r")), qPrintable(out));
    }

    // A URL the program refuses names what is wrong with it, and never repeats a password.
    void urls_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("port");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("database");
        QTest::addColumn<QString>("cause"); // part of the refusal
        QTest::newRow("full") << "postgresql://kordo:s%40cret@db.example:6543/line" << true << "db.example" << 6543
                              << "kordo" << "s@cret" << "line" << QString();
        QTest::newRow("no password, default port") << "postgres://kordo@10.0.0.5/results" << true << "10.0.0.5" << 5432
                                                   << "kordo" << "" << "results" << QString();
        QTest::newRow("no user") << "postgresql://db/line" << false << "" << 0 << "" << "" << "" << "names no user";
        QTest::newRow("no database") << "postgresql://u@db/" << false << "" << 0 << "" << "" << "" << "names no database";
        QTest::newRow("other scheme") << "mysql://u@db/line" << false << "" << 0 << "" << "" << ""
                                      << "does not begin with postgresql://";
        QTest::newRow("file") << "/tmp/results.sqlite" << false << "" << 0 << "" << "" << ""
                              << "does not begin with postgresql://";
        QTest::newRow("options") << "postgresql://u@db/line?sslmode=disable" << false << "" << 0 << "" << "" << ""
                                 << "takes no options";
        QTest::newRow("password with @ and /") << "postgresql://kordo:s3cr@t/pw@127.0.0.1:54341/line" << false << "" << 0
                                               << "" << "s3cr@t/pw" << "" << "holds an @, /, ? or #";
        QTest::newRow("password with #") << "postgresql://kordo:s3c#ret@db/line" << false << "" << 0 << "" << "s3c#ret"
                                         << "" << "holds an @, /, ? or #";
        QTest::newRow("port out of range") << "postgresql://kordo:s3cret@db:70000/line" << false << "" << 0 << ""
                                           << "s3cret" << "" << "not a number from 1 to 65535";
        QTest::newRow("port a word") << "postgresql://kordo:s3cret@db:five/line" << false << "" << 0 << "" << "s3cret"
                                     << "" << "not a number from 1 to 65535";
        QTest::newRow("no host") << "postgresql://kordo:s3cret@/line" << false << "" << 0 << "" << "s3cret" << ""
                                 << "names no host";
        QTest::newRow("space in the host") << "postgresql://kordo:s3cret@d b/line" << false << "" << 0 << "" << "s3cret"
                                           << "" << "percent-encoded";
    }

    void urls()
    {
        QFETCH(QString, url);
        QFETCH(bool, valid);
        QFETCH(QString, password);
        QFETCH(QString, cause);
        ResultsLocation location;
        QString error;
        QCOMPARE(ResultsLocation::parse(url, &location, &error), valid);
        QCOMPARE(error.isEmpty(), valid);
        if (!valid) {
            QVERIFY2(error.contains(cause), qPrintable(error));
            QVERIFY2(!error.contains(QLatin1String("s3c")), qPrintable(error));
            return;
        }
        QCOMPARE(location.kind, ResultsLocation::Kind::PostgreSql);
        QTEST(location.host, "host");
        QTEST(location.port, "port");
        QTEST(location.user, "user");
        QCOMPARE(location.password, password);
        QTEST(location.database, "database");
        QVERIFY(!location.displayName().contains(QLatin1String("s@cret")));
    }
};

QTEST_GUILESS_MAIN(TestResultsStore)
#include "tst_resultsstore.moc"
