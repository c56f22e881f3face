// The printer's window: the settings with the changed ones highlighted, the log, the paper and the status
// selector that changes what the printer answers.
#include "kqprinter/links/printer.h"
#include "kqprinter/window/printerwindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include "support/gtestqt.h"
#include <gtest/gtest.h>

namespace {

QTableWidgetItem *valueOf(QTableWidget *table, const QString &key) {
    for (int row = 0; row < table->rowCount(); ++row)
        if (table->item(row, 0)->text() == key)
            return table->item(row, 1);
    return nullptr;
}

TEST(PrinterWindow, ChangedSettingsAreHighlightedAndLogged) {
    Printer printer{QString()};
    PrinterWindow window(printer);
    auto *settings = window.findChild<QTableWidget *>("settings");
    auto *log = window.findChild<QPlainTextEdit *>("log");
    ASSERT_NE(settings, nullptr);
    ASSERT_NE(log, nullptr);
    const QBrush plain = valueOf(settings, "density")->background();

    auto decoder = printer.decoder("COM3");
    decoder->feed(QByteArray::fromHex("1F1B1F6004050677") + QByteArray::fromHex("1F1B1F5814151622"));
    printer.settle();

    EXPECT_EQ(valueOf(settings, "density")->text(), QStringLiteral("dark"));
    EXPECT_NE(valueOf(settings, "density")->background(), plain);
    // Automatic line feed was set to the value it had: unchanged, not highlighted.
    EXPECT_EQ(valueOf(settings, "auto_line_feed")->text(), QStringLiteral("on"));
    EXPECT_EQ(valueOf(settings, "auto_line_feed")->background(), plain);
    EXPECT_TRUE(log->toPlainText().contains("COM3  1F 1B 1F 60 04 05 06 77  density: dark"));

    // Back to the start value: no longer highlighted.
    decoder->feed(QByteArray::fromHex("1F1B1F6004050655"));
    printer.settle();
    EXPECT_EQ(valueOf(settings, "density")->background(), plain);
}

TEST(PrinterWindow, ThePaperShowsWhatPrinted) {
    Printer printer{QString()};
    PrinterWindow window(printer);
    auto *paper = window.findChild<QLabel *>("paper");
    ASSERT_NE(paper, nullptr);
    auto decoder = printer.decoder("NET");
    decoder->feed(QByteArray("HHHH\n"));
    printer.settle();
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return !paper->pixmap().isNull() && paper->pixmap().width() == 576; }, 5000))
        << "paper width " << paper->pixmap().width();
}

TEST(PrinterWindow, TheStatusSelectorChangesTheAnswer) {
    QTemporaryDir out;
    Printer printer(out.path());
    PrinterWindow window(printer);
    auto *status = window.findChild<QComboBox *>("status");
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->currentText(), QStringLiteral("online"));
    status->setCurrentIndex(status->findText("offline"));
    emit status->activated(status->currentIndex());
    EXPECT_EQ(printer.machine().status, StatusAnswer::Offline);

    QByteArray replies;
    auto decoder = printer.decoder("NET");
    decoder->onReply = [&](const QByteArray &reply) { replies += reply; };
    decoder->feed(QByteArray::fromHex("1004011B76"));
    EXPECT_EQ(replies, QByteArray::fromHex("1A0C"));

    QFile state(QDir(out.path()).filePath("state.json"));
    ASSERT_TRUE(state.open(QIODevice::ReadOnly));
    EXPECT_EQ(QJsonDocument::fromJson(state.readAll()).object().value("status").toString(),
              QStringLiteral("offline"));
}

// The fault check boxes set what the printer answers, and show what was set elsewhere (a drawer pulse).
TEST(PrinterWindow, TheFaultBoxesSetTheFaultStates) {
    QTemporaryDir out;
    Printer printer(out.path());
    PrinterWindow window(printer);
    QByteArray replies;
    auto decoder = printer.decoder("NET");
    decoder->onReply = [&](const QByteArray &reply) { replies += reply; };
    decoder->feed(QByteArray::fromHex("1D6102")); // automatic status of the on/off line kind
    replies.clear();

    auto *paperOut = window.findChild<QCheckBox *>("paperOut");
    auto *nearEnd = window.findChild<QCheckBox *>("nearEnd");
    auto *coverOpen = window.findChild<QCheckBox *>("coverOpen");
    auto *drawerOpen = window.findChild<QCheckBox *>("drawerOpen");
    ASSERT_TRUE(paperOut && nearEnd && coverOpen && drawerOpen);
    paperOut->click();
    EXPECT_TRUE(printer.machine().faults.paperOut);
    EXPECT_EQ(replies, QByteArray::fromHex("18000F00"));
    coverOpen->click();
    nearEnd->click();
    decoder->feed(QByteArray::fromHex("100402100404"));
    EXPECT_EQ(replies, QByteArray::fromHex("18000F00 38000F00 367E"));

    QFile state(QDir(out.path()).filePath("state.json"));
    ASSERT_TRUE(state.open(QIODevice::ReadOnly));
    EXPECT_EQ(QJsonDocument::fromJson(state.readAll()).object().value("faults").toObject(),
              (QJsonObject{{"paper_near_end", true},
                           {"paper_out", true},
                           {"cover_open", true},
                           {"drawer_open", false},
                           {"cutter_error", false},
                           {"unrecoverable_error", false},
                           {"auto_recoverable_error", false}}));

    EXPECT_FALSE(drawerOpen->isChecked());
    decoder->feed(QByteArray::fromHex("1014010001"));
    printer.settle();
    EXPECT_TRUE(drawerOpen->isChecked());
    drawerOpen->click();
    EXPECT_FALSE(printer.machine().faults.drawerOpen);
}

} // namespace
