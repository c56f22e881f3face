#pragma once

// Windows only.

// The errno a Windows or Winsock error code stands for, so a LinkError carries the same errno on every
// system and its callers word it alike; codes without a counterpart give EIO.
int errnoOfWindowsError(unsigned long code);

// Starts Winsock for the program, once (it stays started until the program ends); 0, or the errno of
// why it cannot start.
int startWinsock();
