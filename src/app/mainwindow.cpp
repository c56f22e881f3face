#include "mainwindow.h"

#include "core/controlchars.h"
#include "widgets/layout.h"

#include "actions/printeractions.h"
#include "nvl/samples.h"
#include "shared/sharedstate.h"
#include "windowendpoint.h"

#include <QDateTime>
#include <QGuiApplication>
#include <QLocale>
#include <QPixmap>
#include <QScreen>
#include <QShortcut>
#include <algorithm>

namespace {

const QStringList rateItems = {QStringLiteral("2400"),  QStringLiteral("4800"),  QStringLiteral("9600"),
                               QStringLiteral("19200"), QStringLiteral("38400"), QStringLiteral("57600"),
                               QStringLiteral("115200")};

QStringList autoDisconnectItems() {
    QStringList items{QStringLiteral("Auto Disconnect False"),
                      QStringLiteral("Auto Disconnect Enable:1 minute")};
    for (int minutes = 2; minutes <= 9; ++minutes)
        items << QStringLiteral("Auto Disconnect Enable:%1 minutes").arg(minutes);
    return items;
}

} // namespace

TForm1::TForm1(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Auto disconnect mode set program V1.2"));
    setFixedSize(558, 385);
    setFont(pixelFont(QStringLiteral("宋体"), 16));
    createVisibleControls();
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    auto *serviceShortcut = new QShortcut(QKeySequence(serviceKey), this);
    connect(serviceShortcut, &QShortcut::activated, this, &TForm1::serviceModeRequested);
}

void TForm1::showServicePanel() {
    if (serviceMode)
        return;
    serviceMode = true;
    panel->arrangeForService();
    // The shipped controls keep their places on the left; the OFF button stands in the gap under Set.
    constexpr int shippedWidth = 558;
    constexpr int statusHeight = 27;
    const QSize panelSize = panel->sizeHint();
    const int height = std::max(StatusBar1->y(), panelSize.height()) + statusHeight;
    setFixedSize(shippedWidth + panelSize.width(), height);
    panel->setGeometry(shippedWidth, 0, panelSize.width(), height - statusHeight);
    StatusBar1->setGeometry(0, height - statusHeight, width(), statusHeight);
    Button5->show();
    setTabOrder(Autocb, Button5);
    setTabOrder(Button5, panel->szt);
    if (const QScreen *screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
}

void TForm1::completeCreation(const ToolWindows &windows) {
    tools = windows;
    panel = new TServicePanel(this, *this,
                              [this](int portIndex, int rateIndex) { selectPort(portIndex, rateIndex); });
    OpenDialog1 = new TOpenDialog(this);
    OpenDialog1->setObjectName(QStringLiteral("OpenDialog1"));
    // A description without a pattern: the dialog then lists every file.
    OpenDialog1->Filter = QStringLiteral("位图文件（*.Bmp)");
    panel->Image1->setPixmap(QPixmap::fromImage(mainWindowSample()));
    connectEntryButtons();
    panel->tb->setText(QStringLiteral("KQ-A3XX") + QLatin1Char(LF) + QStringLiteral("波特率设置"));
}

Endpoint TForm1::endpoint(NameSource names) const {
    const int index = dk->currentIndex();
    const bool portItem = names == NameSource::Items || names == NameSource::ItemsTextRate ||
                          (names == NameSource::TextsSerialItem && routeKindOf(index) == RouteKind::Serial);
    const QString rateText =
        names == NameSource::Items ? sd->itemText(sd->currentIndex()) : sd->currentText();
    return windowEndpoint(index, portItem ? dk->itemText(index) : dk->currentText(), rateText,
                          IPE->IPString(), cp.FlowControl());
}

void TForm1::createVisibleControls() {
    const QFont arial14 = pixelFont(QStringLiteral("Arial"), 14);
    const QFont arial19 = pixelFont(QStringLiteral("Arial"), 19);
    QFont arialBold20 = pixelFont(QStringLiteral("Arial"), 20);
    arialBold20.setBold(true);
    const QFont sans13 = pixelFont(QStringLiteral("MS Sans Serif"), 13);
    const QFont sans19 = pixelFont(QStringLiteral("MS Sans Serif"), 19);
    QPalette blue;
    blue.setColor(QPalette::Text, Qt::blue);
    blue.setColor(QPalette::ButtonText, Qt::blue);

    // Made in the layout's order.
    // clang-format off
    makeControls(this, {
        {Label1 = new QLabel(QStringLiteral("Port:"), this), "Label1", {18, 12, 30, 16}, &arial14},
        {dk = new TComboBox(this), "dk", {18, 32, 159, 30}, &arial19},
        {Label4 = new QLabel(QStringLiteral("Baudrate:"), this), "Label4", {192, 12, 62, 16}, &arial14},
        {sd = new TComboBox(this), "sd", {192, 32, 145, 30}, &arial19},
        {Label16 = new QLabel(QStringLiteral("IP Address:"), this), "Label16", {352, 12, 72, 16}, &arial14},
        {IPE = new TIPEdit(this), "IPE", {352, 32, 193, 30}, &arialBold20},
        {Autocb = new TComboBox(this), "Autocb", {32, 111, 249, 24}, &sans13, &blue},
        {Button6 = new QPushButton(QStringLiteral("Auto Disconnect Set"), this), "Button6",
        {288, 92, 241, 65}, &sans19, &blue, &TForm1::Button6Click},
        {Button7 = new QPushButton(QStringLiteral("Close"), this), "Button7", {32, 204, 497, 73},
         &sans19, nullptr, &TForm1::Button7Click},
        {StatusBar1 = new QStatusBar(this), "StatusBar1", {0, 358, 558, 27}},
        {Label3 = new QLabel(this), "Label3", {0, 0, 0, 0}},
        // Part of the layout, but not of the window the user sees.
        {Button5 = hidden(new QPushButton(QStringLiteral("Auto disconnect mode OFF"), this)), "Button5",
        {288, 160, 241, 40}, nullptr, nullptr, &TForm1::Button5Click},
        {QButton = hidden(new QPushButton(QStringLiteral("退出(&Q)"), this)), "QButton",
        {32, 290, 120, 30}, nullptr, nullptr, &TForm1::QButtonClick},
    });
    // clang-format on

    for (int index = 0; index < portItemCount; ++index)
        dk->addItem(portItemText(index));
    dk->setMaxVisibleItems(15);
    dk->setCurrentIndex(0);
    sd->addItems(rateItems);
    sd->setCurrentIndex(3);
    connect(sd, &TComboBox::userChange, this, [this] { guarded([this] { sdChange(); }); });
    IPE->setFontColor(Qt::red);
    IPE->setIPString(QStringLiteral("192.168.123.100"));
    Autocb->addItems(autoDisconnectItems());
    Autocb->setMaxVisibleItems(20);
    Autocb->setCurrentIndex(0);

    // The panels never take the focus; their place in the focus chain does not matter.
    StatusBar1->setSizeGripEnabled(false);
    const int panelWidths[] = {200, 200, 50};
    for (int i = 0; i < 3; ++i) {
        StatusPanels[i] = new QLabel(StatusBar1);
        StatusPanels[i]->setObjectName(QStringLiteral("StatusBar1Panel%1").arg(i));
        StatusPanels[i]->setAlignment(Qt::AlignCenter);
        StatusPanels[i]->setFixedWidth(panelWidths[i]);
        StatusBar1->addWidget(StatusPanels[i]);
    }

    setTabOrder(dk, sd);
    setTabOrder(sd, IPE);
    setTabOrder(IPE, Button6);
    setTabOrder(Button6, Button7);
    setTabOrder(Button7, Autocb);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, [this] { guarded([this] { Timer1Timer(); }); });
    Timer1->start();
}

void TForm1::FormCreate() {
    NoticeStr = QStringLiteral("NOTICE:Please select the correct communication port!");
    Label3->hide();
}

void TForm1::selectPort(int portIndex, int rateIndex) {
    dk->setCurrentIndex(portIndex);
    sd->setCurrentIndex(rateIndex);
}

void TForm1::Timer1Timer() {
    QFont font = StatusBar1->font();
    font.setPointSize(14);
    StatusBar1->setFont(font);
    const QLocale locale = QLocale::system();
    StatusPanels[0]->setText(locale.toString(QDate::currentDate(), QLocale::ShortFormat));
    StatusPanels[1]->setText(locale.toString(QTime::currentTime(), QLocale::LongFormat));
}

void TForm1::sdChange() {
    cp.setBaudRate(rateFromText(sd->currentText()));
}

void TForm1::Button6Click() {
    // The list decides by index; without an item, typed text would be sent as 255 minutes.
    if (Autocb->holdsTypedText()) {
        showMessage(QStringLiteral("Choose an auto-disconnect setting from the list."));
        return;
    }
    printer.run(autoDisconnect(Autocb->currentIndex()));
}

void TForm1::Button5Click() {
    printer.run(autoDisconnectOff());
}

void TForm1::Button7Click() {
    close();
}

void TForm1::QButtonClick() {
    close();
}
