#pragma once

#include <QByteArray>

// A stream of many of kqsetup's commands one after another, ending at a command's end.
QByteArray mixedCommandStream();
