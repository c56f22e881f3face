// The message service's default: standard error in a program without windows, modal boxes once installed.
#include "core/apptitle.h"
#include "core/errors.h"
#include "core/messages.h"
#include "support/gtestqt.h"
#include "support/messagerecorder.h"
#include "widgets/messageboxes.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QTimer>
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
            seen = Box{box->windowTitle(), box->text(), box->icon(), box->standardButtons(),
                       box->windowModality()};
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

} // namespace
