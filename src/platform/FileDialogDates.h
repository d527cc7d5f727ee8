#pragma once
// The date column of Qt's own file dialogs in the program's locale. Qt's
// file system model writes modification times in the system's locale
// ("13 Dec 2026 05:22:42" on a machine set to English or to C), whatever
// locale the program speaks.
class QFileDialog;

// Puts the dialog's file list behind a model that writes the dates as the
// program's locale does ("13.12.2026 05:22"). Call before the dialog is shown.
void UseProgramLocaleDates(QFileDialog& dialog);
