// kqsetup's status detection window against the real kqprinter: on line, off line, no printer.
#include "app/mainwindow.h"
#include "coms/form2.h"
#include "core/controlchars.h"
#include "printerprocess.h"
#include "support/messagerecorder.h"
#include "support/programwindows.h"
#include "support/testenvironment.h"

#include <QtTest>
#include <optional>

class StatusWindowAgainstKqprinter : public QObject {
    Q_OBJECT

    std::optional<TestEnvironment> environment;
    std::optional<MessageRecorder> recorder;
    std::optional<ProgramWindows> windows;

  private slots:
    void init() {
        environment.emplace();
        recorder.emplace();
        windows.emplace();
    }
    void cleanup() {
        windows.reset();
        recorder.reset();
        environment.reset();
    }

    void detectionShowsWhatThePrinterAnswers_data() {
        QTest::addColumn<QString>("status");
        QTest::addColumn<int>("family");
        QTest::addColumn<QString>("text");
        const QString onLine = QStringLiteral("打印机 联机."), offLine = QStringLiteral("打印机 脱机!"),
                      noPrinter = QStringLiteral("未检测到 打印机!");
        QTest::newRow("DLE EOT 1 on line") << "online" << 2 << onLine;
        QTest::newRow("DLE EOT 1 off line") << "offline" << 0 << offLine;
        QTest::newRow("DLE EOT 1 no answer") << "none" << 1 << noPrinter;
        QTest::newRow("ESC v on line") << "online" << 3 << onLine;
        QTest::newRow("ESC v off line") << "offline" << 3 << offLine;
        QTest::newRow("ESC v no answer") << "none" << 3 << noPrinter;
    }
    void detectionShowsWhatThePrinterAnswers() {
        QFETCH(QString, status);
        QFETCH(int, family);
        QFETCH(QString, text);
        PrinterProcess printer;
        QVERIFY(printer.start({"--com", "3", "--listen", "off", "--status", status}));
        Form1->dk->setCurrentIndex(4);
        Form1->sd->setCurrentIndex(2);
        Form2->RadioGroup1Items->button(family)->click();
        Form2->Button2->click();
        QCOMPARE(Form2->Label2->text(), text);
        const QString request =
            family == 3 ? QStringLiteral("status request ESC v") : QStringLiteral("status request DLE EOT 1");
        QVERIFY(printer.waitForLine(
            [&](const QString &line) { return line.startsWith("COM3") && line.contains(request); }));
        QVERIFY(recorder->entries.isEmpty());
    }
};

QTEST_MAIN(StatusWindowAgainstKqprinter)
#include "statuswindow_test.moc"
