// The main window's service mode, at the scale factor the suite runs with (QT_SCALE_FACTOR 1 and 2).
#include "app/mainwindow.h"
#include "app/startup.h"
#include "support/deviceprinter.h"
#include "support/messagerecorder.h"
#include "support/programwindows.h"
#include "support/testenvironment.h"

#include <QApplication>
#include <QTest>

#include "support/gtestqt.h"
#include <gtest/gtest.h>

namespace {

// The controls a user sees: the main window's own and the panel's, each as one box in window coordinates.
QList<QWidget *> visibleControls() {
    QList<QWidget *> controls;
    for (QWidget *parent : {static_cast<QWidget *>(Form1), static_cast<QWidget *>(Form1->panel)})
        for (QWidget *child : parent->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
            if (child != Form1->panel && child->isVisibleTo(Form1) && !child->isWindow())
                controls << child;
    return controls;
}

QRect boxOf(const QWidget *control) {
    return QRect(control->mapTo(Form1, QPoint(0, 0)), control->size());
}

qreal expectedScale() {
    const QByteArray factor = qgetenv("QT_SCALE_FACTOR");
    return factor.isEmpty() ? 1.0 : factor.toDouble();
}

class ServiceMode : public ::testing::Test {
  protected:
    ProgramWindows windows;
};

TEST_F(ServiceMode, RunsAtTheScaleOfTheSuite) {
    Form1->show();
    EXPECT_EQ(Form1->devicePixelRatioF(), expectedScale());
}

TEST_F(ServiceMode, NoTwoVisibleControlsOverlapAndEachFitsTheWindowAndItsText) {
    showServiceMode();
    Form1->show();
    const QList<QWidget *> controls = visibleControls();
    ASSERT_GT(controls.size(), 60);
    for (int i = 0; i < controls.size(); ++i) {
        const QRect box = boxOf(controls[i]);
        const QString name = controls[i]->objectName();
        EXPECT_TRUE(Form1->rect().contains(box)) << name.toStdString();
        // The shipped controls keep the shipped sizes; the panel's layout gives each what its text needs.
        const QSize needed = controls[i]->minimumSizeHint();
        if (controls[i]->parentWidget() == Form1->panel || controls[i] == Form1->Button5) {
            EXPECT_TRUE(box.width() >= needed.width() && box.height() >= needed.height())
                << name.toStdString() << " is " << box.width() << "x" << box.height() << ", needs "
                << needed.width() << "x" << needed.height();
        }
        for (int j = i + 1; j < controls.size(); ++j)
            EXPECT_FALSE(box.intersects(boxOf(controls[j])))
                << name.toStdString() << " overlaps " << controls[j]->objectName().toStdString();
    }
}

TEST_F(ServiceMode, ShowsTheGroupsThenTheTestsThenTheToolWindowsEntries) {
    showServiceMode();
    Form1->show();
    TServicePanel *p = Form1->panel;
    const QList<QWidget *> rows = {p->szt,       p->szt0,      p->tcb,       p->bpck,      p->CheckBox1,
                                   p->CheckBox2, p->CheckBox3, p->CheckBox4, p->CheckBox5, p->CheckBox6,
                                   p->Button1,   p->Open,      p->Button2,   p->Label7,    p->dcb,
                                   p->lcb,       p->nvcb,      p->CheckBox7};
    for (int i = 0; i < rows.size(); ++i) {
        EXPECT_TRUE(rows[i]->isVisible()) << rows[i]->objectName().toStdString();
        if (i > 0) {
            EXPECT_LT(boxOf(rows[i - 1]).bottom(), boxOf(rows[i]).top())
                << rows[i]->objectName().toStdString();
        }
    }
    // The entries of the four tool windows, and the OFF button.
    for (QWidget *button :
         {static_cast<QWidget *>(p->db), static_cast<QWidget *>(p->lb), static_cast<QWidget *>(p->nvd),
          static_cast<QWidget *>(p->Button3), static_cast<QWidget *>(Form1->Button5)})
        EXPECT_TRUE(button->isVisible()) << button->objectName().toStdString();
    // Controls that do nothing stay out of sight; so does the second quit button.
    for (QWidget *idle : {static_cast<QWidget *>(p->Button4), static_cast<QWidget *>(p->Edit6),
                          static_cast<QWidget *>(p->ComboBox1), static_cast<QWidget *>(Form1->QButton)})
        EXPECT_FALSE(idle->isVisible()) << idle->objectName().toStdString();
}

TEST_F(ServiceMode, WidensTheFixedWindowAndKeepsTheShippedControlsInPlace) {
    showServiceMode();
    EXPECT_GT(Form1->width(), 558);
    EXPECT_GE(Form1->height(), 385);
    // A screen of 2560 x 1600 pixels at twice the scale, less a desktop panel.
    EXPECT_LE(Form1->width(), 1280);
    EXPECT_LE(Form1->height(), 740);
    EXPECT_EQ(Form1->minimumSize(), Form1->maximumSize());
    EXPECT_FALSE(Form1->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    EXPECT_EQ(Form1->dk->geometry(), QRect(18, 32, 159, 30));
    EXPECT_EQ(Form1->Button6->geometry(), QRect(288, 92, 241, 65));
    EXPECT_EQ(Form1->Button7->geometry(), QRect(32, 204, 497, 73));
    EXPECT_EQ(Form1->StatusBar1->geometry(), QRect(0, Form1->height() - 27, Form1->width(), 27));
}

TEST_F(ServiceMode, APanelButtonSendsThroughTheMainWindowsPort) {
    TestEnvironment environment;
    MessageRecorder recorder;
    DevicePrinter printer(environment, QStringLiteral("LPT1"));
    showServiceMode();
    Form1->show();
    QTest::mouseClick(Form1->panel->cut, Qt::LeftButton);
    EXPECT_EQ(printer.contents(), QByteArray::fromHex("1D564218"));
    EXPECT_TRUE(recorder.entries.isEmpty());
}

// Start-up without service mode makes no panel; the service key makes it and shows it.
TEST(ServiceKey, OpensServiceModeFromTheShippedWindow) {
    createMainWindow();
    EXPECT_EQ(Form1->panel, nullptr);
    Form1->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Form1));
    QTest::keyClick(Form1->Autocb, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_NE(Form1->panel, nullptr);
    EXPECT_TRUE(Form1->inServiceMode());
    EXPECT_TRUE(Form1->panel->isVisible());
    EXPECT_TRUE(Form1->panel->Button3->isVisible());
    destroyWindows();
}

} // namespace
