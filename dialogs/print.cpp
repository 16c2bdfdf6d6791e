/*
 * print.cpp: the Print and Print Setup dialogs and the print-status box.
 */
#include "dialogs/dialogs.h"

HGLOBAL savedDevMode;
HGLOBAL savedDevNames;
HWND printBox;
