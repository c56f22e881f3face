#include "printerwindow.h"

#include "kqprinter/links/printer.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QWindow>
#include <algorithm>

namespace {

struct FaultBox {
    const char *name;
    const char *label;
    bool FaultStates::*field;
};
const FaultBox faultBoxes[] = {
    {"nearEnd", QT_TRANSLATE_NOOP("PrinterWindow", "Paper near end"), &FaultStates::nearEnd},
    {"paperOut", QT_TRANSLATE_NOOP("PrinterWindow", "Paper out"), &FaultStates::paperOut},
    {"coverOpen", QT_TRANSLATE_NOOP("PrinterWindow", "Cover open"), &FaultStates::coverOpen},
    {"drawerOpen", QT_TRANSLATE_NOOP("PrinterWindow", "Drawer open"), &FaultStates::drawerOpen}};

constexpr int logLines = 5000;
constexpr QSize preferredSize(1100, 800);
// The paper's 576 dots and a scroll bar.
constexpr int paperWidth = 600;
// A window manager's frame is known only once the window is on screen; until then allow for a title bar
// and borders as large as common desktops draw them.
constexpr QMargins assumedFrame(8, 40, 8, 8);
constexpr int paperRefreshMs = 100;

QString valueText(const QJsonValue &value) {
    if (value.isObject())
        return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    if (value.isNull())
        return QStringLiteral("—");
    if (value.isBool())
        return value.toBool() ? QStringLiteral("on") : QStringLiteral("off");
    return value.toVariant().toString();
}

} // namespace

PrinterWindow::PrinterWindow(Printer &target, QWidget *parent)
    : QMainWindow(parent), printer(target), paper(new QLabel), paperArea(new QScrollArea),
      split(new QSplitter(Qt::Horizontal)), settings(new QTableWidget(0, 2)), log(new QPlainTextEdit),
      status(new QComboBox) {
    setWindowTitle(QStringLiteral("kqprinter"));
    setObjectName(QStringLiteral("PrinterWindow"));
    paper->setObjectName(QStringLiteral("paper"));
    settings->setObjectName(QStringLiteral("settings"));
    log->setObjectName(QStringLiteral("log"));
    status->setObjectName(QStringLiteral("status"));

    paper->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    paper->setStyleSheet(QStringLiteral("background: white"));
    paperArea->setWidget(paper);
    paperArea->setWidgetResizable(true);

    settings->setHorizontalHeaderLabels({tr("Setting"), tr("Value")});
    settings->horizontalHeader()->setStretchLastSection(true);
    settings->verticalHeader()->hide();
    settings->setEditTriggers(QAbstractItemView::NoEditTriggers);

    log->setReadOnly(true);
    log->setMaximumBlockCount(logLines);
    log->setLineWrapMode(QPlainTextEdit::NoWrap);
    QFont fixed(QStringLiteral("monospace"));
    fixed.setStyleHint(QFont::Monospace);
    log->setFont(fixed);

    for (StatusAnswer answer : {StatusAnswer::Online, StatusAnswer::Offline, StatusAnswer::None})
        status->addItem(statusWord(answer), int(answer));
    status->setCurrentIndex(status->findData(int(printer.machine().status)));
    connect(status, &QComboBox::activated, this,
            [this] { printer.setStatus(StatusAnswer(status->currentData().toInt())); });

    auto *statusRow = new QHBoxLayout;
    statusRow->addWidget(new QLabel(tr("Status answer:")));
    statusRow->addWidget(status, 1);
    auto *faultRow = new QHBoxLayout;
    for (const FaultBox &box : faultBoxes) {
        auto *check = new QCheckBox(tr(box.label));
        check->setObjectName(QLatin1String(box.name));
        connect(check, &QCheckBox::clicked, this, [this, field = box.field](bool on) {
            FaultStates states = printer.machine().faults;
            states.*field = on;
            printer.setFaults(states);
        });
        faults << check;
        faultRow->addWidget(check);
    }
    faultRow->addStretch(1);
    auto *right = new QWidget;
    auto *rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->addLayout(statusRow);
    rightLayout->addLayout(faultRow);
    rightLayout->addWidget(settings);
    split->addWidget(paperArea);
    split->addWidget(right);
    auto *vertical = new QSplitter(Qt::Vertical);
    vertical->addWidget(split);
    vertical->addWidget(log);
    vertical->setStretchFactor(0, 3);
    vertical->setStretchFactor(1, 1);
    setCentralWidget(vertical);

    paperRefresh.setSingleShot(true);
    paperRefresh.setInterval(paperRefreshMs);
    connect(&paperRefresh, &QTimer::timeout, this, &PrinterWindow::showPaper);
    connect(&printer, &Printer::logged, log, &QPlainTextEdit::appendPlainText);
    connect(&printer, &Printer::stateChanged, this, &PrinterWindow::showSettings);
    connect(&printer, &Printer::paperChanged, this, [this] {
        if (!paperRefresh.isActive())
            paperRefresh.start();
    });
    showSettings();
    showPaper();
}

void PrinterWindow::showEvent(QShowEvent *event) {
    // Fitted as it is first shown, when its screen is known, and before it is mapped.
    if (!fitted) {
        fitted = true;
        fitScreen();
    }
    QMainWindow::showEvent(event);
}

void PrinterWindow::fitScreen() {
    const QRect available = screen()->availableGeometry();
    QMargins frame = windowHandle() ? windowHandle()->frameMargins() : QMargins();
    if (frame.isNull())
        frame = assumedFrame;
    const QSize room = available.size().shrunkBy(frame);
    const QSize size = preferredSize.boundedTo(room).expandedTo(minimumSizeHint());
    resize(size);
    // The paper keeps its whole width while the settings beside it keep their least one.
    const int settingsWidth = split->widget(1)->minimumSizeHint().width() + split->handleWidth();
    const int paperShare = std::min(paperWidth, size.width() - settingsWidth);
    split->setSizes({paperShare, size.width() - paperShare});
    move(available.topLeft() + QPoint(std::max(0, room.width() - size.width()) / 2,
                                      std::max(0, room.height() - size.height()) / 2));
}

void PrinterWindow::showSettings() {
    const QJsonObject values = printer.machine().state.settings();
    const QSet<QString> &changed = printer.machine().state.changed();
    settings->setRowCount(int(values.size()));
    int row = 0;
    for (auto it = values.begin(); it != values.end(); ++it, ++row) {
        auto *key = new QTableWidgetItem(it.key());
        auto *value = new QTableWidgetItem(valueText(it.value()));
        if (changed.contains(it.key())) {
            QFont bold = value->font();
            bold.setBold(true);
            for (QTableWidgetItem *item : {key, value}) {
                item->setBackground(QColor(255, 236, 150));
                item->setFont(bold);
            }
        }
        settings->setItem(row, 0, key);
        settings->setItem(row, 1, value);
    }
    settings->resizeColumnToContents(0);
    if (status->currentData().toInt() != int(printer.machine().status))
        status->setCurrentIndex(status->findData(int(printer.machine().status)));
    showFaults();
}

void PrinterWindow::showFaults() {
    for (qsizetype i = 0; i < faults.size(); ++i)
        faults[i]->setChecked(printer.machine().faults.*faultBoxes[i].field);
}

void PrinterWindow::showPaper() {
    const Paper &roll = printer.paper();
    const QImage shown = roll.length() > 0 ? roll.preview() : QImage();
    paper->setPixmap(QPixmap::fromImage(shown));
    paperArea->verticalScrollBar()->setValue(paperArea->verticalScrollBar()->maximum());
}
