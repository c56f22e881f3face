#pragma once

// The control-character table: 0 until setControlCharacters() has run (the main window's creation runs
// it), so a command built earlier carries 00 where the table's characters go.
extern char NUL, ESC, FS, GS, LF, FF, CR, SP, CAN;

void setControlCharacters();
