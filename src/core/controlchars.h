#pragma once

// The control-character table of the commands.
inline constexpr char NUL = 0x00, ESC = 0x1B, FS = 0x1C, GS = 0x1D, LF = 0x0A, FF = 0x0C, CR = 0x0D,
                      SP = 0x20, CAN = 0x18;
