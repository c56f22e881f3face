// The printer's window at 2× scale on screens whose free area is smaller than the window it would like:
// it fits the free area with its frame, and its parts keep their room. Its own main() sets the screens up,
// as they must be known before the application starts.
#include "kqprinter/links/printer.h"
#include "kqprinter/window/printerwindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include "support/gtestqt.h"
#include <gtest/gtest.h>

namespace {

// Screens in device pixels, side by side; all at 2×, so their free areas are half as large in the window's
// own pixels. The offscreen platform's free area is the whole screen: each is its size less a panel.
struct ScreenRow {
    const char *name;
    int width, height;
    bool paperWhole; // the paper's full width fits beside the settings
};

const ScreenRow screenRows[] = {
    {"laptop 2560x1600 less a panel", 2560, 1552, true},
    {"full HD less a panel", 1920, 1032, false},
    {"small 1366x768 less a panel", 1366, 720, false},
    {"large 3840x2160 less a panel", 3840, 2112, true},
};

QByteArray screenConfig() {
    QByteArray screens;
    int x = 0;
    for (const ScreenRow &row : screenRows) {
        if (!screens.isEmpty())
            screens += ',';
        screens += QStringLiteral(R"({"name": "%1", "x": %2, "y": 0, "width": %3, "height": %4,
                                     "logicalDpi": 96})")
                       .arg(QLatin1String(row.name))
                       .arg(x)
                       .arg(row.width)
                       .arg(row.height)
                       .toUtf8();
        x += row.width;
    }
    // With frames, as a window manager draws them around a window.
    return R"({"windowFrameMargins": true, "screens": [)" + screens + "]}";
}

class WindowFit : public ::testing::TestWithParam<ScreenRow> {};

TEST_P(WindowFit, TheWindowAndItsFrameFitTheFreeAreaAndItsPartsKeepTheirRoom) {
    const ScreenRow &row = GetParam();
    QScreen *screen = nullptr;
    for (QScreen *candidate : QGuiApplication::screens())
        if (candidate->name() == QLatin1String(row.name))
            screen = candidate;
    ASSERT_NE(screen, nullptr) << "the offscreen platform did not take the screens";
    ASSERT_DOUBLE_EQ(screen->devicePixelRatio(), 2.0);
    const QRect available = screen->availableGeometry();
    ASSERT_EQ(available.size(), QSize(row.width / 2, row.height / 2));

    Printer printer{QString()};
    PrinterWindow window(printer);
    // Where a window manager would put it: on that screen.
    window.move(available.topLeft());
    window.setScreen(screen);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    const QRect frame = window.frameGeometry();
    EXPECT_NE(frame, window.geometry()) << "no frame to fit";
    EXPECT_TRUE(available.contains(frame))
        << "frame " << frame.width() << "x" << frame.height() << "+" << frame.x() << "+" << frame.y()
        << " in " << available.width() << "x" << available.height() << "+" << available.x() << "+"
        << available.y();
    // Where the screen has room, the window is as large as it would be anywhere.
    if (available.width() >= 1200 && available.height() >= 900) {
        EXPECT_EQ(window.size(), QSize(1100, 800));
    }

    // Nothing squeezed below its least size, no label cut.
    for (QWidget *part : window.findChildren<QWidget *>()) {
        if (!part->isVisible() || !part->layout() || part->minimumSizeHint().isEmpty())
            continue;
        EXPECT_GE(part->width(), part->minimumSizeHint().width()) << part->metaObject()->className();
        EXPECT_GE(part->height(), part->minimumSizeHint().height()) << part->metaObject()->className();
    }
    for (QCheckBox *box : window.findChildren<QCheckBox *>())
        EXPECT_GE(box->width(), box->sizeHint().width()) << box->text().toStdString();
    auto *status = window.findChild<QComboBox *>("status");
    ASSERT_NE(status, nullptr);
    EXPECT_GE(status->width(), status->minimumSizeHint().width());

    // The settings and the log show lines; the paper shows its width whole where there is room for it.
    auto *settings = window.findChild<QTableWidget *>("settings");
    auto *log = window.findChild<QPlainTextEdit *>("log");
    auto *paper = window.findChild<QLabel *>("paper");
    ASSERT_NE(settings, nullptr);
    ASSERT_NE(log, nullptr);
    ASSERT_NE(paper, nullptr);
    const int line = window.fontMetrics().height();
    EXPECT_GE(settings->viewport()->height(), 3 * line);
    EXPECT_GE(log->viewport()->height(), 3 * line);
    auto *paperArea = qobject_cast<QScrollArea *>(paper->parentWidget()->parentWidget());
    ASSERT_NE(paperArea, nullptr);
    EXPECT_GE(paperArea->viewport()->width(), row.paperWhole ? 576 : 576 / 3);
}

INSTANTIATE_TEST_SUITE_P(TwoTimes, WindowFit, ::testing::ValuesIn(screenRows),
                         rowName<::testing::TestParamInfo<ScreenRow>>);

} // namespace

int main(int argc, char **argv) {
    QTemporaryDir folder;
    if (!folder.isValid())
        return 1;
    const QString config = folder.filePath(QStringLiteral("screens.json"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly) || file.write(screenConfig()) < 0)
        return 1;
    file.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(config));
    qputenv("QT_SCALE_FACTOR", "2");
    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
