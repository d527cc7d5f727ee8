#pragma once
// The program speaks Russian: Qt's own dialogs (open, save, colour, print)
// and widgets such as the calendar use Qt's Russian translations and the
// Russian locale. Numbers are not affected: the program writes and reads
// them with a point itself (NumberText.h), and its numeric edits use the C
// locale.

// Sets the Russian locale as every widget's default and loads Qt's Russian
// translations (qtbase_ru.qm from Qt's translations folder; Debian's
// qt6-translations-l10n), with the few texts of the file dialogs that
// catalogue lacks. Call once, after the application object exists.
// Returns false when the translations could not be loaded; Qt's texts then
// stay English and everything else works as before. The file dialogs'
// dates follow the locale through platform/FileDialogDates.h.
bool UseRussianLanguage();
