// ombrel.exe: the desktop program on Windows. No settings, no command line:
// one window, the main dialog, and the program ends when it closes.

#include <windows.h>

#include "ui/win32/CompressDialogWin32.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    ombrel::CompressDialogWin32 dialog(instance);
    dialog.DoModal();
    return 0;
}
