#pragma once

class TOpenDialog;

// The main window's NV logo controls: its open-file dialog and the sample picture for the bitmap button.
// Run once the main window exists.
void installMainWindowNvControls();

// The main window's open-file dialog (a child of the main window), or nullptr before it is installed.
TOpenDialog *mainOpenDialog();
