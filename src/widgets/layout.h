#pragma once

#include "core/messages.h"
#include "widgets/messageboxes.h"

#include <QAbstractButton>
#include <QFont>
#include <QObject>
#include <QPalette>
#include <QRect>
#include <QString>
#include <initializer_list>

// Fixed layouts give font heights in pixels.
inline QFont pixelFont(const QString &family, int pixels) {
    QFont font(family);
    font.setPixelSize(pixels);
    return font;
}

// Names a control and puts it at its place in the window's client area.
template <class Control>
Control *place(Control *control, const char *name, int left, int top, int width, int height) {
    control->setObjectName(QLatin1String(name));
    control->setGeometry(left, top, width, height);
    return control;
}

template <class Control> Control *place(Control *control, const char *name, const QRect &box) {
    return place(control, name, box.x(), box.y(), box.width(), box.height());
}

// Hides a control of the shipped layout that starts hidden.
template <class Control> Control *hidden(Control *control) {
    control->setVisible(false);
    return control;
}

// Connects a button's click to a handler of the window, through the handler guard; the button's window
// owns the message boxes the handler raises. The handler may belong to a base of the window.
template <class Button, class Window, class Base>
void onClick(Button *button, Window *window, void (Base::*handler)()) {
    Base *owner = window;
    QObject::connect(button, &Button::clicked, window, [owner, handler, button] {
        const RaisingWindow raising(button->window());
        guarded([&] { (owner->*handler)(); });
    });
}

// One control of a window's table, made in its row. Without a font or palette it takes its parent's; a
// click handler is connected through the handler guard.
template <class Window> struct ControlRow {
    QWidget *control;
    const char *name;
    QRect box;
    const QFont *font = nullptr;
    const QPalette *palette = nullptr;
    void (Window::*click)() = nullptr;
};

// Names, places, dresses and connects the controls of a table. The controls are made in the rows, so the
// rows' order is the order of creation, which is also the order of the focus chain.
template <class Window> void makeControls(Window *window, std::initializer_list<ControlRow<Window>> rows) {
    for (const ControlRow<Window> &row : rows) {
        place(row.control, row.name, row.box);
        if (row.font)
            row.control->setFont(*row.font);
        if (row.palette)
            row.control->setPalette(*row.palette);
        if (row.click)
            onClick(qobject_cast<QAbstractButton *>(row.control), window, row.click);
    }
}
