// The message service's default: standard error in a program without windows, modal boxes once installed.
#include "core/apptitle.h"
#include "core/errors.h"
#include "core/messages.h"
#include "support/gtestqt.h"
#include "support/messagerecorder.h"
#include "widgets/layout.h"
#include "widgets/messageboxes.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <stdexcept>

namespace {

struct Box {
    QString title, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    Qt::WindowModality modality = Qt::NonModal;
    QWidget *parent = nullptr;
    QWindow *transientParent = nullptr;
    Qt::WindowFlags flags;
};

// Shows a message through the service and reads the box it opens, then presses its OK.
std::optional<Box> boxOf(const std::function<void()> &show) {
    std::optional<Box> seen;
    QElapsedTimer waited;
    waited.start();
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (box) {
            seen = Box{box->windowTitle(),
                       box->text(),
                       box->icon(),
                       box->standardButtons(),
                       box->windowModality(),
                       box->parentWidget(),
                       box->windowHandle() ? box->windowHandle()->transientParent() : nullptr,
                       box->windowFlags()};
            box->button(QMessageBox::Ok)->click();
        } else if (waited.elapsed() > 10000) {
            for (QWidget *window : QApplication::topLevelWidgets())
                if (auto *stray = qobject_cast<QMessageBox *>(window))
                    stray->done(0);
        }
    });
    poll.start(5);
    show();
    return seen;
}

TEST(MessageService, WithoutBoxesTextsGoToStandardError) {
    setDefaultMessageService(nullptr);
    testing::internal::CaptureStderr();
    showMessage(QStringLiteral("Done"));
    handleError(std::runtime_error("x"));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Done\nUnknown error.\n");
}

TEST(MessageService, InstalledBoxesAreModalTitledAndOkOnly) {
    installMessageBoxes();
    const auto information = boxOf([] { showMessage(QStringLiteral("Download finished")); });
    ASSERT_TRUE(information);
    EXPECT_EQ(information->title, QString::fromUtf8(applicationTitle));
    EXPECT_EQ(information->text, QStringLiteral("Download finished"));
    EXPECT_EQ(information->icon, QMessageBox::NoIcon);
    EXPECT_EQ(information->buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    EXPECT_EQ(information->modality, Qt::ApplicationModal);

    const auto error = boxOf([] { guarded([] { throw KqError(QStringLiteral("Disk full")); }); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->text, QStringLiteral("Disk full."));
    EXPECT_EQ(error->icon, QMessageBox::Critical);
    EXPECT_EQ(error->buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
}

TEST(MessageService, ARecorderTakesThePlaceOfTheBoxesWhileItLives) {
    installMessageBoxes();
    {
        MessageRecorder recorder;
        EXPECT_FALSE(boxOf([] { showMessage(QStringLiteral("Recorded")); }));
        EXPECT_EQ(recorder.entries,
                  QList<MessageRecorder::Entry>{MessageRecorder::info(QStringLiteral("Recorded"))});
    }
    const auto shown = boxOf([] { showMessage(QStringLiteral("Shown")); });
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->text, QStringLiteral("Shown"));
}

// A window whose button's handler raises a message, as the program's windows do.
class Raiser : public QWidget {
  public:
    explicit Raiser(const QString &title) : QWidget(nullptr, Qt::Window), button(new QPushButton(this)) {
        setWindowTitle(title);
        onClick(button, this, &Raiser::say);
        show();
    }
    void say() { showMessage(windowTitle()); }
    QPushButton *const button;
};

// Under a compositor a box is a dialog of the window whose handler raised it, without minimise and maximise
// boxes, even when another window is the active one.
TEST(MessageService, BoxesAreDialogsOfTheWindowThatRaisedThem) {
    installMessageBoxes();
    Raiser first(QStringLiteral("first")), second(QStringLiteral("second"));
    first.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&first));
    for (Raiser *raiser : {&second, &first}) {
        const auto box = boxOf([raiser] { raiser->button->click(); });
        ASSERT_TRUE(box);
        EXPECT_EQ(box->text, raiser->windowTitle());
        EXPECT_EQ(box->parent, raiser);
        EXPECT_EQ(box->transientParent, raiser->windowHandle());
        EXPECT_EQ(box->flags & Qt::WindowType_Mask, Qt::Dialog);
        EXPECT_FALSE(box->flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    }
    // A message outside a button's handler belongs to the active window.
    first.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&first));
    const auto fromTimer = boxOf([] { showMessage(QStringLiteral("tick")); });
    ASSERT_TRUE(fromTimer);
    EXPECT_EQ(fromTimer->parent, &first);
    EXPECT_EQ(fromTimer->transientParent, first.windowHandle());
}

} // namespace
