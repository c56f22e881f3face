// The window follows the device map kqctl writes.
#include "kqctlrun.h"

#include "app/autodisconnect.h"
#include "app/mainwindow.h"
#include "support/gtestqt.h"
#include "support/messagerecorder.h"
#include "support/programwindows.h"
#include "support/ptyprinter.h"
#include "support/testenvironment.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

TEST(KqctlWindow, TheWindowSendsWhereKqctlMappedItsPort) {
    const TestEnvironment environment;
    MessageRecorder recorder;
    PtyPrinter printer(environment, QStringLiteral("COM8")); // any entry: the pty needs one
    const KqctlRun map = runKqctl({QStringLiteral("map"), QStringLiteral("com3"), printer.slavePath()});
    ASSERT_EQ(map.exitCode, 0) << map.err.toStdString();

    ProgramWindows windows;
    Form1->dk->setCurrentIndex(Form1->dk->findText(QStringLiteral("COM3")));
    QTest::mouseClick(Form1->Button6, Qt::LeftButton);
    EXPECT_EQ(printer.waitForBytes(12), autoDisconnectCommand(0));
    EXPECT_TRUE(recorder.entries.isEmpty());
}

} // namespace
