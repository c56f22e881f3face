#pragma once

class TForm1;
class Tbmf;
class Tledf;
class Tnvf;
class TForm2;

extern TForm1 *Form1;
extern Tbmf *bmf;
extern Tledf *ledf;
extern Tnvf *nvf;
extern TForm2 *Form2;

// Sets the application up and creates the five windows in order: Form1 (shown by the caller), then
// bmf, ledf, nvf and Form2, hidden, which send through Form1's entry and which Form1's service panel
// opens. Needs a QApplication.
void createWindows();
// createWindows in two steps, so that the hidden parts are made only when something needs them: the main
// window with its visible controls and FormCreate, then the other windows and the main window's hidden
// panel, whose entry buttons open them.
void createMainWindow();
void completeWindows();
// Service mode (kqsetup --service, or the main window's service key): completes the windows if that was
// not done yet and shows the main window's service panel.
void showServiceMode();
// Destroys the windows in reverse order.
void destroyWindows();
