#pragma once

#include "core/messages.h"
#include "ipedit/ipedit.h"
#include "link/comport.h"
#include "nvl/opendialog.h"
#include "service/servicepanel.h"
#include "shared/windowprinter.h"

#include <QKeyCombination>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QWidget>

// The windows the service panel's entry buttons open.
struct ToolWindows {
    QWidget *blackMark;
    QWidget *ledDisplay;
    QWidget *nvLogo;
    QWidget *status;
};

// The main window: port, rate and address choice, the auto-disconnect command and the clock, and its
// hidden service panel. It is the port entry every send reads.
class TForm1 : public QWidget, public PortEntry {
    Q_OBJECT
  public:
    // Creates the visible controls and runs FormCreate; completeCreation adds the hidden panel, whose entry
    // buttons open the tool windows.
    explicit TForm1(QWidget *parent = nullptr);
    void completeCreation(const ToolWindows &windows);

    Endpoint endpoint(NameSource names) const override;
    QString portText() const override { return dk->currentText(); }
    TComPort &comPort() override { return cp; }
    // Selects list items as a program change: no change handler runs.
    void selectPort(int portIndex, int rateIndex);

    // Service mode: a larger window with the service panel beside the shipped controls, and the OFF
    // button. Needs completeCreation first; the mode stays until the program ends.
    void showServicePanel();
    bool inServiceMode() const { return serviceMode; }
    // The key that asks for service mode in the shipped layout.
    static constexpr QKeyCombination serviceKey{Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_S};

    QLabel *Label1;
    TComboBox *dk;
    QLabel *Label4;
    TComboBox *sd;
    QLabel *Label16;
    TIPEdit *IPE;
    TComboBox *Autocb;
    QPushButton *Button6;
    QPushButton *Button7;
    QStatusBar *StatusBar1;
    QLabel *StatusPanels[3];
    QLabel *Label3;
    QPushButton *Button5;
    QPushButton *QButton;
    QTimer *Timer1;
    TComPort cp;
    TServicePanel *panel = nullptr;
    TOpenDialog *OpenDialog1 = nullptr;

    void FormCreate();
    void Timer1Timer();
    void sdChange();
    void Button6Click();
    void Button5Click();
    void Button7Click();
    void QButtonClick();

    // The panel's entry buttons.
    void nvdClick();
    void nvpClick();
    void bbnClick();
    void dbClick();
    void lbClick();
    void Button3Click();

  signals:
    // The service key was pressed: the panel must be made (if it is not yet) and shown.
    void serviceModeRequested();

  private:
    void createVisibleControls();
    void connectEntryButtons();

    ToolWindows tools{};
    bool serviceMode = false;

    WindowPrinter printer{*this, NameSource::Items};
    WindowPrinter nvLogoPrinter{*this, NameSource::TextsSerialItem};
};
