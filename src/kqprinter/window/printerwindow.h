#pragma once

#include <QMainWindow>
#include <QTimer>

class Printer;
class QCheckBox;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QScrollArea;
class QSplitter;
class QTableWidget;

// The printer on screen: the paper roll as it prints, the settings (changed ones highlighted), the
// command log and the status it answers, which can be changed here.
class PrinterWindow : public QMainWindow {
    Q_OBJECT
  public:
    explicit PrinterWindow(Printer &printer, QWidget *parent = nullptr);

  protected:
    void showEvent(QShowEvent *event) override;

  private:
    // Sizes and places the window within its screen's free area (without panels), at any scale.
    void fitScreen();
    void showSettings();
    void showPaper();
    void showFaults();

    Printer &printer;
    QLabel *paper;
    QScrollArea *paperArea;
    QSplitter *split;
    bool fitted = false;
    QTableWidget *settings;
    QPlainTextEdit *log;
    QComboBox *status;
    QTimer paperRefresh;
    // The fault states, beside the status selector: paper near end, paper out, cover open, drawer open.
    QList<QCheckBox *> faults;
};
