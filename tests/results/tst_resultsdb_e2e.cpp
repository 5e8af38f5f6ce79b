#include "results/resultsrecorder.h"
#include "tests/common/postgresserver.h"
#include "tests/common/simprocess.h"
#include "tests/firmware/firmwareimages.h"

#include <QDir>
#include <QDirIterator>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <vector>

// kordoman as the stations of a factory run it: several processes at once against one
// PostgreSQL server, the server gone in the middle of a run, and a test stand reading the
// JSON lines of each command.
class TestResultsDbE2e : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_image;

    static QString program()
    {
        const QString binDir = qEnvironmentVariable("KORDO_BIN_DIR", QStringLiteral(KORDO_DEFAULT_BIN_DIR));
        return QDir(binDir).filePath(QStringLiteral("kordoman"));
    }

    struct Run
    {
        int code = -1;
        QByteArray out;
        QByteArray err;
    };

    static Run runProgram(const QStringList &arguments, int timeoutMs = 60000)
    {
        QProcess process;
        process.start(program(), arguments);
        Run run;
        if (!process.waitForFinished(timeoutMs)) {
            process.kill();
            process.waitForFinished(5000);
            return run;
        }
        run.out = process.readAllStandardOutput();
        run.err = process.readAllStandardError();
        run.code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        return run;
    }

    // Every line of the output as a JSON object; fails the test on a line that is none.
    static QList<QJsonObject> jsonLines(const QByteArray &out)
    {
        QList<QJsonObject> objects;
        for (const QByteArray &line : out.split('\n')) {
            if (line.isEmpty())
                continue;
            QJsonParseError error {};
            const QJsonDocument document = QJsonDocument::fromJson(line, &error);
            if (error.error != QJsonParseError::NoError || !document.isObject()) {
                qWarning("not a JSON object: %s", line.constData());
                return {};
            }
            objects << document.object();
        }
        return objects;
    }

    static QList<QJsonObject> events(const QList<QJsonObject> &objects, const QString &event)
    {
        QList<QJsonObject> found;
        for (const QJsonObject &object : objects) {
            if (object.value(QStringLiteral("event")).toString() == event)
                found << object;
        }
        return found;
    }

    QString dataDir(const QString &name) const { return m_dir.filePath(QStringLiteral("data-") + name); }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_image = m_dir.filePath(QStringLiteral("fw.bin"));
        QFile image(m_image);
        const QByteArray bytes = TestImages::plainImage(4 * 1024); // sixteen pages: a quick update
        QVERIFY(image.open(QIODevice::WriteOnly) && image.write(bytes) == bytes.size());
    }

    // Four stations at once, each flashing two controllers into one database: eight results,
    // each once, each found by --history.
    void fourStationsIntoOneDatabase()
    {
        PostgresServer pg;
        if (!pg.isAvailable())
            QSKIP(qPrintable(pg.problem()));
        QVERIFY2(pg.start(), qPrintable(pg.problem()));
        QVERIFY2(pg.createDatabase(QStringLiteral("stations")), qPrintable(pg.problem()));
        const QString url = pg.url(QStringLiteral("stations"));

        std::vector<std::unique_ptr<SimProcess>> sims;
        QStringList serials;
        for (int i = 0; i < 8; ++i) {
            serials << QString::number(7101 + i);
            sims.push_back(std::make_unique<SimProcess>(QStringList {QStringLiteral("--serial"), serials.last()}));
            QVERIFY(sims.back()->isReady());
        }
        std::vector<std::unique_ptr<QProcess>> stations;
        for (int i = 0; i < 4; ++i) {
            auto process = std::make_unique<QProcess>();
            process->start(program(), {"--flash", m_image, "--json", "--results-db", url, "--data-dir",
                                       dataDir(QStringLiteral("station%1").arg(i)), "--port",
                                       sims[size_t(2 * i)]->adapterPortSpec(), "--port",
                                       sims[size_t(2 * i + 1)]->adapterPortSpec()});
            QVERIFY(process->waitForStarted());
            stations.push_back(std::move(process));
        }
        for (const auto &process : stations) {
            QVERIFY(process->waitForFinished(120000));
            const QByteArray out = process->readAllStandardOutput();
            QCOMPARE(process->exitStatus(), QProcess::NormalExit);
            QVERIFY2(process->exitCode() == 0, out.constData());
            // The JSON lines of the production line: progress, two rows, the summary last.
            const QList<QJsonObject> lines = jsonLines(out);
            QVERIFY2(!lines.isEmpty(), out.constData());
            QVERIFY(!events(lines, QStringLiteral("progress")).isEmpty());
            QCOMPARE(events(lines, QStringLiteral("finished")).size(), 2);
            const QList<QJsonObject> rows = events(lines, QStringLiteral("result"));
            QCOMPARE(rows.size(), 2);
            for (const QJsonObject &row : rows) {
                QCOMPARE(row.value(QStringLiteral("result")).toString(), QStringLiteral("ok"));
                QVERIFY(serials.contains(row.value(QStringLiteral("serial")).toString()));
                QVERIFY(row.value(QStringLiteral("time_s")).isDouble());
            }
            const QJsonObject summary = lines.last();
            QCOMPARE(summary.value(QStringLiteral("event")).toString(), QStringLiteral("summary"));
            QCOMPARE(summary.value(QStringLiteral("results")).toString(), QStringLiteral("recorded"));
            QCOMPARE(summary.value(QStringLiteral("succeeded")).toInt(), 2);
            QCOMPARE(summary.value(QStringLiteral("exit_status")).toInt(), 0);
        }

        const QString db = QStringLiteral("stations");
        QCOMPARE(pg.number(db, QStringLiteral("SELECT COUNT(*) FROM runs")), 4LL);
        QCOMPARE(pg.number(db, QStringLiteral("SELECT COUNT(*) FROM results")), 8LL);
        QCOMPARE(pg.number(db, QStringLiteral("SELECT COUNT(DISTINCT serial) FROM results")), 8LL);
        QCOMPARE(pg.number(db, QStringLiteral("SELECT COUNT(*) FROM results WHERE result = 'ok'")), 8LL);
        QCOMPARE(pg.number(db, QStringLiteral("SELECT MAX(version) FROM schema_version")),
                 qint64(ResultsStore::SCHEMA_VERSION));

        const QString sha = ResultsRecorder::sha256OfFile(m_image);
        for (const QString &serial : qAsConst(serials)) {
            const Run history = runProgram({"--history", serial, "--json", "--results-db", url});
            QCOMPARE(history.code, 0);
            const QList<QJsonObject> lines = jsonLines(history.out);
            QCOMPARE(lines.size(), 1);
            const QJsonObject entry = lines.first();
            QCOMPARE(entry.value(QStringLiteral("event")).toString(), QStringLiteral("history"));
            QCOMPARE(entry.value(QStringLiteral("serial")).toString(), serial);
            QCOMPARE(entry.value(QStringLiteral("result")).toString(), QStringLiteral("ok"));
            QCOMPARE(entry.value(QStringLiteral("image_sha256")).toString(), sha);
            QVERIFY(!entry.value(QStringLiteral("station")).toString().isEmpty());
            QVERIFY(!entry.value(QStringLiteral("run")).toString().isEmpty());
        }
    }

    // The server goes away in the middle of a run: the controllers are done, the results wait
    // in the outbox (exit status 3), and arrive once when it is sent, however often.
    void serverStoppedMidRun()
    {
        PostgresServer pg;
        if (!pg.isAvailable())
            QSKIP(qPrintable(pg.problem()));
        QVERIFY2(pg.start(), qPrintable(pg.problem()));
        QVERIFY2(pg.createDatabase(QStringLiteral("midrun")), qPrintable(pg.problem()));
        const QString url = pg.url(QStringLiteral("midrun"));
        const QString data = dataDir(QStringLiteral("midrun"));

        // Slow pages: the update is still under way when the server stops.
        SimProcess a({"--serial", "7201", "--page-write-us", "40000"});
        SimProcess b({"--serial", "7202", "--page-write-us", "40000"});
        QVERIFY(a.isReady() && b.isReady());
        QProcess process;
        process.start(program(), {"--flash", m_image, "--json", "--results-db", url, "--data-dir", data, "--port",
                                  a.adapterPortSpec(), "--port", b.adapterPortSpec()});
        QVERIFY(process.waitForStarted());
        QByteArray out;
        QElapsedTimer clock;
        clock.start();
        while (!out.contains("\"text\":\"12 %\"") && process.state() == QProcess::Running && !clock.hasExpired(90000)) {
            process.waitForReadyRead(200);
            out += process.readAllStandardOutput();
        }
        QVERIFY2(out.contains("\"text\":\"12 %\""), out.constData());
        QVERIFY2(pg.stop(), qPrintable(pg.problem()));
        QVERIFY(process.waitForFinished(120000));
        out += process.readAllStandardOutput();
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), ResultsRecorder::EXIT_RESULTS_WAITING);
        // The server's own notices are not the program's words: they stay off the terminal.
        const QByteArray err = process.readAllStandardError();
        QVERIFY2(!err.contains("terminating connection") && !err.contains("FATAL"), err.constData());
        const QList<QJsonObject> lines = jsonLines(out);
        QVERIFY2(!lines.isEmpty(), out.constData());
        const QJsonObject summary = lines.last();
        QCOMPARE(summary.value(QStringLiteral("results")).toString(), QStringLiteral("outbox"));
        QCOMPARE(summary.value(QStringLiteral("succeeded")).toInt(), 2);
        QVERIFY(summary.value(QStringLiteral("results_message")).toString().contains(QLatin1String("wait in the outbox")));

        // Still away: nothing is sent, the outbox keeps the run.
        const Run refused = runProgram({"--sync-results", "--results-db", url, "--data-dir", data});
        QCOMPARE(refused.code, 1);
        QVERIFY2(refused.err.contains("still waiting in the outbox"), refused.err.constData());

        QVERIFY2(pg.start(), qPrintable(pg.problem()));
        const Run sent = runProgram({"--sync-results", "--results-db", url, "--data-dir", data});
        QVERIFY2(sent.code == 0, sent.err.constData());
        QVERIFY2(sent.out.contains(": 1."), sent.out.constData());
        const Run again = runProgram({"--sync-results", "--results-db", url, "--data-dir", data});
        QCOMPARE(again.code, 0);
        QVERIFY2(again.out.contains("No results wait in the outbox."), again.out.constData());

        const QString db = QStringLiteral("midrun");
        QCOMPARE(pg.number(db, QStringLiteral("SELECT COUNT(*) FROM runs")), 1LL);
        QCOMPARE(pg.number(db, QStringLiteral("SELECT COUNT(*) FROM results")), 2LL);
        QCOMPARE(pg.number(db, QStringLiteral("SELECT COUNT(*) FROM results WHERE serial = '7202'")), 1LL);
        const Run history = runProgram({"--history", "7201", "--results-db", url});
        QCOMPARE(history.code, 0);
        QVERIFY2(history.out.contains("Controller 7201, results recorded: 1"), history.out.constData());
    }

    // The server restarts while the controllers are worked on: the connection made at the
    // start is gone, a new one takes the results; nothing waits in the outbox.
    void serverRestartedMidRun()
    {
        PostgresServer pg;
        if (!pg.isAvailable())
            QSKIP(qPrintable(pg.problem()));
        QVERIFY2(pg.start(), qPrintable(pg.problem()));
        QVERIFY2(pg.createDatabase(QStringLiteral("restart")), qPrintable(pg.problem()));
        const QString url = pg.url(QStringLiteral("restart"));
        // A longer update (64 pages of 60 ms): the server is back well before it ends.
        const QString image = m_dir.filePath(QStringLiteral("fw16.bin"));
        QFile file(image);
        const QByteArray bytes = TestImages::plainImage(16 * 1024);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
        file.close();
        SimProcess a({"--serial", "7251", "--page-write-us", "60000"});
        SimProcess b({"--serial", "7252", "--page-write-us", "60000"});
        QVERIFY(a.isReady() && b.isReady());
        QProcess process;
        process.start(program(), {"--flash", image, "--json", "--results-db", url, "--data-dir",
                                  dataDir(QStringLiteral("restart")), "--port", a.adapterPortSpec(), "--port",
                                  b.adapterPortSpec()});
        QVERIFY(process.waitForStarted());
        QByteArray out;
        QElapsedTimer clock;
        clock.start();
        const QRegularExpression writing(QStringLiteral("\"text\":\"[1-9][0-9]? %\""));
        while (!QString::fromUtf8(out).contains(writing) && process.state() == QProcess::Running
               && !clock.hasExpired(90000)) {
            process.waitForReadyRead(200);
            out += process.readAllStandardOutput();
        }
        QVERIFY2(QString::fromUtf8(out).contains(writing), out.constData());
        QVERIFY2(pg.stop(), qPrintable(pg.problem()));
        QVERIFY2(pg.start(), qPrintable(pg.problem()));
        QVERIFY2(process.state() == QProcess::Running, "the update ended before the server was back");
        QVERIFY(process.waitForFinished(120000));
        out += process.readAllStandardOutput();
        QVERIFY2(process.exitCode() == 0, out.constData());
        const QList<QJsonObject> lines = jsonLines(out);
        QVERIFY2(!lines.isEmpty(), out.constData());
        QCOMPARE(lines.last().value(QStringLiteral("results")).toString(), QStringLiteral("recorded"));
        QCOMPARE(pg.number(QStringLiteral("restart"), QStringLiteral("SELECT COUNT(*) FROM results")), 2LL);
        QVERIFY(!QFile::exists(QDir(dataDir(QStringLiteral("restart"))).filePath(QStringLiteral("Kordo_Db/results-outbox.sqlite"))));
    }

    // Without a server at all (nothing listens on the port): one plain --flash as a test stand
    // drives it, its JSON lines, its result in the outbox, sent later into the data
    // directory's own database and found there by --history.
    void flashWithoutServer()
    {
        SimProcess sim({"--serial", "7301"});
        QVERIFY(sim.isReady());
        const QString data = dataDir(QStringLiteral("noserver"));
        const QString url = QStringLiteral("postgresql://kordo@127.0.0.1:1/none");
        const Run flash = runProgram({"--flash", m_image, "--json", "--results-db", url, "--data-dir", data, "--port",
                                      sim.linkPath()});
        QCOMPARE(flash.code, ResultsRecorder::EXIT_RESULTS_WAITING);
        const QList<QJsonObject> lines = jsonLines(flash.out);
        QVERIFY2(!lines.isEmpty(), flash.out.constData());
        const QList<QJsonObject> progress = events(lines, QStringLiteral("progress"));
        QVERIFY(!progress.isEmpty());
        QCOMPARE(progress.first().value(QStringLiteral("port")).toString(), sim.linkPath());
        const QList<QJsonObject> rows = events(lines, QStringLiteral("result"));
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.first().value(QStringLiteral("serial")).toString(), QStringLiteral("7301"));
        QCOMPARE(rows.first().value(QStringLiteral("result")).toString(), QStringLiteral("ok"));
        // As the production line records it: the port, and the firmware the new image reports.
        QCOMPARE(rows.first().value(QStringLiteral("port")).toString(), sim.linkPath());
        QVERIFY2(!rows.first().value(QStringLiteral("firmware_after")).toString().isEmpty(), flash.out.constData());
        QCOMPARE(lines.last().value(QStringLiteral("event")).toString(), QStringLiteral("summary"));
        QCOMPARE(lines.last().value(QStringLiteral("results")).toString(), QStringLiteral("outbox"));
        QCOMPARE(lines.last().value(QStringLiteral("exit_status")).toInt(), ResultsRecorder::EXIT_RESULTS_WAITING);

        // The history shows it already, as waiting in this station's outbox.
        const Run waiting = runProgram({"--history", "7301", "--json", "--data-dir", data});
        QCOMPARE(waiting.code, 0);
        const QList<QJsonObject> waitingEntries = jsonLines(waiting.out);
        QCOMPARE(waitingEntries.size(), 1);
        QCOMPARE(waitingEntries.first().value(QStringLiteral("outbox")).toBool(), true);
        const Run waitingText = runProgram({"--history", "7301", "--data-dir", data});
        QVERIFY2(waitingText.out.contains("ok, waiting in the outbox"), waitingText.out.constData());

        const Run sent = runProgram({"--sync-results", "--data-dir", data});
        QVERIFY2(sent.code == 0, sent.err.constData());
        const Run history = runProgram({"--history", "7301", "--json", "--data-dir", data});
        QCOMPARE(history.code, 0);
        const QList<QJsonObject> entries = jsonLines(history.out);
        QCOMPARE(entries.size(), 1); // sent, not twice
        QCOMPARE(entries.first().value(QStringLiteral("outbox")).toBool(), false);
        QCOMPARE(entries.first().value(QStringLiteral("firmware_before")).toString(), QStringLiteral("1.2.3"));
        QCOMPARE(entries.first().value(QStringLiteral("port")).toString(), sim.linkPath());
        QCOMPARE(entries.first().value(QStringLiteral("firmware_after")).toString(),
                 rows.first().value(QStringLiteral("firmware_after")).toString());
    }

    // A named port that is not there: said at once what is awaited, and at the end why
    // nothing was found, as the production line says it.
    void flashSaysWhatItWaitsFor()
    {
        const QString absent = m_dir.filePath(QStringLiteral("ttyABSENT"));
        QProcess process;
        process.start(program(), {"--flash", m_image, "--port", absent, "--data-dir", dataDir(QStringLiteral("absent"))});
        QVERIFY(process.waitForStarted());
        QByteArray out;
        QElapsedTimer clock;
        clock.start();
        while (!out.contains(absent.toUtf8()) && process.state() == QProcess::Running && !clock.hasExpired(10000)) {
            process.waitForReadyRead(200);
            out += process.readAllStandardOutput();
        }
        QVERIFY2(out.contains("Looking for the controller on " + absent.toUtf8()), out.constData());
        QCOMPARE(process.state(), QProcess::Running); // said while it still waits
        QVERIFY(process.waitForFinished(60000));
        QCOMPARE(process.exitCode(), 1);
        const QByteArray err = process.readAllStandardError();
        QVERIFY2(err.contains("The port was not found."), err.constData());
    }

    // A password in the URL never appears anywhere: not on stderr or stdout, not in the JSON
    // lines, the CSV report, the device logs or any file of the data directory; a refused
    // URL names what is wrong with it.
    void passwordNeverShown_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<int>("flashStatus");
        QTest::addColumn<QString>("said");
        QTest::newRow("refused: unencoded @ and /") << "postgresql://kordo:s3cr@t/pw@127.0.0.1:54341/line" << 1
                                                    << "the password holds an @, /, ? or #";
        QTest::newRow("refused: port") << "postgresql://kordo:s3cr3t@127.0.0.1:99999/line" << 1
                                       << "not a number from 1 to 65535";
        QTest::newRow("accepted, server away") << "postgresql://kordo:s3cr%40t%2Fpw@127.0.0.1:1/line"
                                               << ResultsRecorder::EXIT_RESULTS_WAITING << "wait in the outbox";
        QTest::newRow("accepted, server up") << "postgresql://kordo:s3cr%40t%2Fpw@127.0.0.1:%1/line" << 0
                                             << "are recorded in";
    }

    void passwordNeverShown()
    {
        QFETCH(QString, url);
        QFETCH(int, flashStatus);
        QFETCH(QString, said);
        PostgresServer pg;
        if (url.contains(QLatin1String("%1"))) {
            if (!pg.isAvailable())
                QSKIP(qPrintable(pg.problem()));
            QVERIFY2(pg.start() && pg.createDatabase(QStringLiteral("line")), qPrintable(pg.problem()));
            url = url.arg(pg.port());
        }
        SimProcess sim({"--serial", "7501"});
        QVERIFY(sim.isReady());
        static int runs = 0;
        const QString data = dataDir(QStringLiteral("password-%1").arg(++runs));
        const QString report = data + QStringLiteral("-report.csv");
        QByteArray everything;
        const Run flash = runProgram({"--flash", m_image, "--port", sim.adapterPortSpec(), "--report", report, "--json",
                                      "--results-db", url, "--data-dir", data});
        QVERIFY2(flash.code == flashStatus, (flash.out + flash.err).constData());
        QVERIFY2((flash.out + flash.err).contains(said.toUtf8()), (flash.out + flash.err).constData());
        QVERIFY(!jsonLines(flash.out).isEmpty());
        everything += flash.out + flash.err;
        for (const QStringList &command : {QStringList {"--history", "7501"}, QStringList {"--history", "7501", "--json"},
                                           QStringList {"--sync-results"}}) {
            const Run run = runProgram(command + QStringList {"--results-db", url, "--data-dir", data});
            everything += run.out + run.err;
        }
        QFile csv(report);
        QVERIFY(csv.open(QIODevice::ReadOnly));
        everything += csv.readAll();
        // Every file the runs left in the data directory: device logs, databases, outbox.
        QDirIterator files(data, QDir::Files, QDirIterator::Subdirectories);
        int read = 0;
        while (files.hasNext()) {
            QFile file(files.next());
            QVERIFY(file.open(QIODevice::ReadOnly));
            everything += file.readAll();
            ++read;
        }
        QVERIFY(read > 0 || flashStatus == 1); // a refused URL: nothing was recorded
        QVERIFY2(!everything.contains("s3cr"), everything.constData());
    }

    // The server away: --history still lists what waits in this station's outbox, says that
    // the database could not be reached, and ends with 1.
    void historyWhileTheServerIsAway()
    {
        SimProcess sim({"--serial", "7601"});
        QVERIFY(sim.isReady());
        const QString data = dataDir(QStringLiteral("away"));
        const QString url = QStringLiteral("postgresql://kordo@127.0.0.1:1/none");
        const Run flash = runProgram({"--flash", m_image, "--results-db", url, "--data-dir", data, "--port",
                                      sim.linkPath()});
        QCOMPARE(flash.code, ResultsRecorder::EXIT_RESULTS_WAITING);
        const Run text = runProgram({"--history", "7601", "--results-db", url, "--data-dir", data});
        QCOMPARE(text.code, 1);
        QVERIFY2(text.err.contains("cannot be reached"), text.err.constData());
        QVERIFY2(text.out.contains("ok, waiting in the outbox"), text.out.constData());
        const Run json = runProgram({"--history", "7601", "--json", "--results-db", url, "--data-dir", data});
        QCOMPARE(json.code, 1);
        const QList<QJsonObject> lines = jsonLines(json.out);
        QCOMPARE(events(lines, QStringLiteral("error")).size(), 1);
        const QList<QJsonObject> waiting = events(lines, QStringLiteral("history"));
        QCOMPARE(waiting.size(), 1);
        QCOMPARE(waiting.first().value(QStringLiteral("outbox")).toBool(), true);
    }

    // A damaged outbox stops a run on a PostgreSQL database before the controller is touched,
    // as it does on the data directory's own: its results would be lost after the run.
    void damagedOutboxStopsTheRunFirst_data()
    {
        QTest::addColumn<QString>("url");
        QTest::newRow("PostgreSQL") << "postgresql://kordo@127.0.0.1:1/none";
        QTest::newRow("data directory") << QString();
    }

    void damagedOutboxStopsTheRunFirst()
    {
        QFETCH(QString, url);
        SimProcess sim({"--serial", "7701"});
        QVERIFY(sim.isReady());
        const QString data = dataDir(QStringLiteral("damaged-outbox-%1").arg(url.isEmpty()));
        const QString outbox = QDir(data).filePath(QStringLiteral("Kordo_Db/results-outbox.sqlite"));
        QVERIFY(QDir().mkpath(QFileInfo(outbox).path()));
        {
            ResultsStore store(ResultsLocation::sqlite(outbox));
            QVERIFY2(store.open(), qPrintable(store.errorString()));
        }
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("damage"));
            db.setDatabaseName(outbox);
            QVERIFY(db.open());
            QSqlQuery query(db);
            QVERIFY(query.exec(QStringLiteral("ALTER TABLE results DROP COLUMN settings_fields")));
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("damage"));
        QStringList arguments {"--flash", m_image, "--data-dir", data, "--port", sim.linkPath()};
        if (!url.isEmpty())
            arguments << "--results-db" << url;
        const Run run = runProgram(arguments);
        QCOMPARE(run.code, 1);
        QVERIFY2(run.err.contains("has no column settings_fields"), run.err.constData());
        QVERIFY2(!run.out.contains("Port opened"), run.out.constData());
    }

    // Neither the data directory's results database nor the outbox can be opened: the run
    // stops before the controller is touched, saying why.
    void nowhereToRecordStopsBeforeTheController()
    {
        SimProcess sim({"--serial", "7401"});
        QVERIFY(sim.isReady());
        const QString data = dataDir(QStringLiteral("nowhere"));
        for (const char *name : {"Kordo_Db/results.sqlite", "Kordo_Db/results-outbox.sqlite"})
            QVERIFY(QDir().mkpath(QDir(data).filePath(QLatin1String(name)))); // folders, not databases
        for (const QStringList &ports : {QStringList {"--port", sim.linkPath()},
                                         QStringList {"--port", sim.adapterPortSpec(), "--port", "/dev/kordo-none"}}) {
            const Run run = runProgram(QStringList {"--flash", m_image, "--data-dir", data} + ports);
            QCOMPARE(run.code, 1);
            QVERIFY2(run.err.contains("The results cannot be recorded"), run.err.constData());
            QVERIFY2(!run.out.contains("Resetting device") && !run.out.contains("Port opened"), run.out.constData());
        }
    }

    void listPortsAsJson()
    {
        SimProcess sim;
        QVERIFY(sim.isReady());
        const Run run = runProgram({"--list-ports", "--json", "--port", sim.linkPath() + QStringLiteral("@AE0042")});
        QCOMPARE(run.code, 0);
        const QList<QJsonObject> ports = jsonLines(run.out);
        QVERIFY2(!ports.isEmpty(), run.out.constData());
        QJsonObject simPort;
        for (const QJsonObject &port : ports) {
            QCOMPARE(port.value(QStringLiteral("event")).toString(), QStringLiteral("port"));
            if (port.value(QStringLiteral("port")).toString() == sim.linkPath())
                simPort = port;
        }
        QVERIFY2(!simPort.isEmpty(), run.out.constData());
        QCOMPARE(simPort.value(QStringLiteral("adapter")).toBool(), true);
        QCOMPARE(simPort.value(QStringLiteral("serial")).toString(), QStringLiteral("AE0042"));
        QCOMPARE(simPort.value(QStringLiteral("can_open")).toBool(), true);
        QCOMPARE(simPort.value(QStringLiteral("problem")).toString(), QString());
    }
};

QTEST_GUILESS_MAIN(TestResultsDbE2e)
#include "tst_resultsdb_e2e.moc"
