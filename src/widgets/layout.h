#pragma once

#include "core/messages.h"

#include <QFont>
#include <QObject>
#include <QRect>
#include <QString>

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

// Connects a button's click to a handler of the window, through the handler guard. The handler may belong
// to a base of the window.
template <class Button, class Window, class Base>
void onClick(Button *button, Window *window, void (Base::*handler)()) {
    Base *owner = window;
    QObject::connect(button, &Button::clicked, window,
                     [owner, handler] { guarded([&] { (owner->*handler)(); }); });
}
