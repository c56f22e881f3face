// The printer's window: the settings with the changed ones highlighted, the log, the paper and the status
// selector that changes what the printer answers.
#include "printer.h"
#include "printerwindow.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

namespace {

QTableWidgetItem *valueOf(QTableWidget *table, const QString &key) {
    for (int row = 0; row < table->rowCount(); ++row)
        if (table->item(row, 0)->text() == key)
            return table->item(row, 1);
    return nullptr;
}

} // namespace

class PrinterWindowTest : public QObject {
    Q_OBJECT

  private slots:
    void changedSettingsAreHighlightedAndLogged() {
        Printer printer{QString()};
        PrinterWindow window(printer);
        auto *settings = window.findChild<QTableWidget *>("settings");
        auto *log = window.findChild<QPlainTextEdit *>("log");
        QVERIFY(settings && log);
        const QBrush plain = valueOf(settings, "density")->background();

        auto decoder = printer.decoder("COM3");
        decoder->feed(QByteArray::fromHex("1F1B1F6004050677") + QByteArray::fromHex("1F1B1F5814151622"));
        printer.settle();

        QCOMPARE(valueOf(settings, "density")->text(), QStringLiteral("dark"));
        QVERIFY(valueOf(settings, "density")->background() != plain);
        // Automatic line feed was set to the value it had: unchanged, not highlighted.
        QCOMPARE(valueOf(settings, "auto_line_feed")->text(), QStringLiteral("on"));
        QCOMPARE(valueOf(settings, "auto_line_feed")->background(), plain);
        QVERIFY(log->toPlainText().contains("COM3  1F 1B 1F 60 04 05 06 77  density: dark"));

        // Back to the start value: no longer highlighted.
        decoder->feed(QByteArray::fromHex("1F1B1F6004050655"));
        printer.settle();
        QCOMPARE(valueOf(settings, "density")->background(), plain);
    }

    void thePaperShowsWhatPrinted() {
        Printer printer{QString()};
        PrinterWindow window(printer);
        auto *paper = window.findChild<QLabel *>("paper");
        QVERIFY(paper);
        auto decoder = printer.decoder("NET");
        decoder->feed(QByteArray("HHHH\n"));
        printer.settle();
        QTRY_VERIFY_WITH_TIMEOUT(!paper->pixmap().isNull() && paper->pixmap().width() == 576, 5000);
    }

    void theStatusSelectorChangesTheAnswer() {
        QTemporaryDir out;
        Printer printer(out.path());
        PrinterWindow window(printer);
        auto *status = window.findChild<QComboBox *>("status");
        QVERIFY(status);
        QCOMPARE(status->currentText(), QStringLiteral("online"));
        status->setCurrentIndex(status->findText("offline"));
        emit status->activated(status->currentIndex());
        QCOMPARE(printer.machine().status, StatusAnswer::Offline);

        QByteArray replies;
        auto decoder = printer.decoder("NET");
        decoder->onReply = [&](const QByteArray &reply) { replies += reply; };
        decoder->feed(QByteArray::fromHex("1004011B76"));
        QCOMPARE(replies, QByteArray::fromHex("1A0C"));

        QFile state(QDir(out.path()).filePath("state.json"));
        QVERIFY(state.open(QIODevice::ReadOnly));
        QCOMPARE(QJsonDocument::fromJson(state.readAll()).object().value("status").toString(),
                 QStringLiteral("offline"));
    }
};

QTEST_MAIN(PrinterWindowTest)
#include "printerwindow_test.moc"
