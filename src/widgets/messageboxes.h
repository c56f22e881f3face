#pragma once

#include <QPointer>
#include <QWidget>

// Makes modal message boxes (OK only, titled with the application title) the default message service.
// A box is a dialog of the window whose handler raised it (RaisingWindow, else the active window), so a
// compositor keeps it on and over that window.
void installMessageBoxes();

// While it lives, the window whose event handler runs; handlers connected with onClick set it.
class RaisingWindow {
  public:
    explicit RaisingWindow(QWidget *window);
    ~RaisingWindow();
    RaisingWindow(const RaisingWindow &) = delete;
    RaisingWindow &operator=(const RaisingWindow &) = delete;

    static QWidget *current();

  private:
    QPointer<QWidget> previous;
};
