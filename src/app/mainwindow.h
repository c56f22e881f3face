#pragma once

#include "core/combobox.h"
#include "core/messages.h"
#include "ipedit/ipedit.h"
#include "link/comport.h"
#include "service/servicepanel.h"
#include "shared/windowprinter.h"

#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QWidget>

// The main window: port, rate and address choice, the auto-disconnect command and the clock; the
// service panel's hidden controls come from TServicePanel. It is the port entry every send reads.
class TForm1 : public QWidget, public TServicePanel, public PortEntry {
    Q_OBJECT
  public:
    // Creates the visible controls; completeCreation adds the hidden panel and runs FormCreate.
    explicit TForm1(QWidget *parent = nullptr);
    void completeCreation();

    Endpoint endpoint(NameSource names) const override;
    QString portText() const override { return dk->currentText(); }
    TComPort &comPort() override { return cp; }
    void selectPort(int portIndex, int rateIndex) override;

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

    void FormCreate();
    void Timer1Timer();
    void sdChange();
    void Button6Click();
    void Button5Click();
    void Button7Click();
    void QButtonClick();

    // Entry controls of the tool windows; start-up connects them.
    void nvcbClick();
    void nvdClick();
    void nvpClick();
    void bbnClick();
    void dcbClick();
    void dbClick();
    void lcbClick();
    void lbClick();
    void CheckBox7Click();
    void Button3Click();

  private:
    void createVisibleControls();

    WindowPrinter printer{*this, NameSource::Items};
    WindowPrinter nvLogoPrinter{*this, NameSource::TextsSerialItem};
};
