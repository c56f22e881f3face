// kqsetup's status detection window against the real kqprinter: on line, off line, no printer.
#include "app/mainwindow.h"
#include "coms/form2.h"
#include "core/controlchars.h"
#include "printerprocess.h"
#include "support/programtest.h"

#include "support/gtestqt.h"
#include <gtest/gtest.h>

namespace {

struct AnswerRow {
    const char *name;
    const char *status;
    int family;
    QString text;
};

class StatusWindowAgainstKqprinter : public ProgramTestWithParam<AnswerRow> {};

const QString onLine = QStringLiteral("打印机 联机."), offLine = QStringLiteral("打印机 脱机!"),
              noPrinter = QStringLiteral("未检测到 打印机!");

TEST_P(StatusWindowAgainstKqprinter, DetectionShowsWhatThePrinterAnswers) {
    const AnswerRow &row = GetParam();
    PrinterProcess printer;
    ASSERT_TRUE(printer.start({"--com", "3", "--listen", "off", "--status", QLatin1String(row.status)}));
    Form1->dk->setCurrentIndex(4);
    Form1->sd->setCurrentIndex(2);
    Form2->RadioGroup1Items->button(row.family)->click();
    Form2->Button2->click();
    EXPECT_EQ(Form2->Label2->text(), row.text);
    const QString request =
        row.family == 3 ? QStringLiteral("status request ESC v") : QStringLiteral("status request DLE EOT 1");
    EXPECT_TRUE(printer.waitForLine(
        [&](const QString &line) { return line.startsWith("COM3") && line.contains(request); }));
    EXPECT_TRUE(recorder.entries.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Answers, StatusWindowAgainstKqprinter,
                         ::testing::Values(AnswerRow{"DLE EOT 1 on line", "online", 2, onLine},
                                           AnswerRow{"DLE EOT 1 off line", "offline", 0, offLine},
                                           AnswerRow{"DLE EOT 1 no answer", "none", 1, noPrinter},
                                           AnswerRow{"ESC v on line", "online", 3, onLine},
                                           AnswerRow{"ESC v off line", "offline", 3, offLine},
                                           AnswerRow{"ESC v no answer", "none", 3, noPrinter}),
                         rowName<::testing::TestParamInfo<AnswerRow>>);

} // namespace
