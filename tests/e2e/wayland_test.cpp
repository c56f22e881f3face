// The program's windows under a Wayland compositor: weston's headless backend, Qt's Wayland plugin.
// Wayland.* starts weston and runs this suite's WaylandClient.* again as its client.
#include "app/mainwindow.h"
#include "app/startup.h"
#include "support/gtestqt.h"
#include "support/programwindows.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMessageBox>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <gtest/gtest.h>
#include <optional>

namespace {

constexpr char clientVariable[] = "KQ_WAYLAND_CLIENT";
constexpr char socketName[] = "kq-wayland-test";

// What a message box was when the compositor showed it.
struct ShownBox {
    QString text;
    QWidget *parent = nullptr;
    QWindow *transientParent = nullptr;
    Qt::WindowFlags flags;
};

// Presses the OK of the next message box once the compositor has shown it.
std::optional<ShownBox> boxRaisedBy(const std::function<void()> &raise) {
    std::optional<ShownBox> seen;
    QElapsedTimer waited;
    waited.start();
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (box && box->windowHandle() && box->windowHandle()->isExposed()) {
            seen = ShownBox{box->text(), box->parentWidget(), box->windowHandle()->transientParent(),
                            box->windowFlags()};
            box->button(QMessageBox::Ok)->click();
        } else if (waited.elapsed() > 10000) {
            for (QWidget *window : QApplication::topLevelWidgets())
                if (auto *stray = qobject_cast<QMessageBox *>(window))
                    stray->done(0);
        }
    });
    poll.start(5);
    raise();
    return seen;
}

TEST(WaylandClient, ServiceModeWindowIsFixedAndItsBoxesAreItsDialogs) {
    if (qEnvironmentVariableIsEmpty(clientVariable))
        GTEST_SKIP() << "runs as the client of Wayland.ServiceModeUnderWeston";
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("wayland"));
    ProgramWindows windows;
    showServiceMode();
    Form1->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Form1, 10000));
    EXPECT_EQ(Form1->windowHandle()->minimumSize(), Form1->windowHandle()->maximumSize());
    EXPECT_FALSE(Form1->windowHandle()->flags() &
                 (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));

    Form1->Autocb->setCurrentIndex(-1);
    Form1->Autocb->setEditText(QStringLiteral("hello"));
    const auto box = boxRaisedBy([] { Form1->Button6->click(); });
    ASSERT_TRUE(box) << "no message box was shown";
    EXPECT_EQ(box->text, QStringLiteral("Choose an auto-disconnect setting from the list."));
    EXPECT_EQ(box->parent, Form1);
    EXPECT_EQ(box->transientParent, Form1->windowHandle());
    EXPECT_EQ(box->flags & Qt::WindowType_Mask, Qt::Dialog);
    EXPECT_FALSE(box->flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
}

// weston on a private runtime folder, ended with the test.
class Weston {
  public:
    Weston() {
        QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        environment.remove(QStringLiteral("DISPLAY"));
        compositor.setProcessEnvironment(environment);
        compositor.setProcessChannelMode(QProcess::MergedChannels);
        compositor.start(QStringLiteral("weston"),
                         {QStringLiteral("--backend=headless-backend.so"), QStringLiteral("--no-config"),
                          QStringLiteral("--idle-time=0"), QStringLiteral("--socket=%1").arg(socketName)});
        if (!compositor.waitForStarted(5000))
            return;
        const QString socket = QDir(runtime.path()).filePath(QLatin1String(socketName));
        const QDeadlineTimer deadline(10000);
        while (!QFile::exists(socket) && compositor.state() == QProcess::Running && !deadline.hasExpired())
            compositor.waitForReadyRead(50);
        running = QFile::exists(socket) && compositor.state() == QProcess::Running;
    }
    ~Weston() {
        if (compositor.state() == QProcess::NotRunning)
            return;
        compositor.terminate();
        if (!compositor.waitForFinished(3000)) {
            compositor.kill();
            compositor.waitForFinished(1000);
        }
    }
    Weston(const Weston &) = delete;
    Weston &operator=(const Weston &) = delete;

    bool running = false;
    QTemporaryDir runtime;
    QProcess compositor;
};

TEST(Wayland, ServiceModeUnderWeston) {
    Weston weston;
    ASSERT_TRUE(weston.running) << weston.compositor.readAll().toStdString();
    QProcess client;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QLatin1String(clientVariable), QStringLiteral("1"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("wayland"));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), weston.runtime.path());
    environment.insert(QStringLiteral("WAYLAND_DISPLAY"), QLatin1String(socketName));
    environment.remove(QStringLiteral("DISPLAY"));
    client.setProcessEnvironment(environment);
    client.setProcessChannelMode(QProcess::MergedChannels);
    client.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=WaylandClient.*")});
    ASSERT_TRUE(client.waitForStarted(5000));
    if (!client.waitForFinished(60000)) {
        client.kill();
        client.waitForFinished(1000);
    }
    const QString output = QString::fromLocal8Bit(client.readAll());
    EXPECT_EQ(client.exitStatus(), QProcess::NormalExit) << output.toStdString();
    EXPECT_EQ(client.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 1 test."))) << output.toStdString();
    EXPECT_FALSE(output.contains(QStringLiteral("SKIPPED"))) << output.toStdString();
}

} // namespace
