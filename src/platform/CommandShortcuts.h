#pragma once
// Command shortcuts come before editing keys, as the commands of an action
// list do on Windows: a key that is the shortcut of an enabled command of
// the focused widget's window (its own actions and those of its menus and
// tool bars) runs that command, even where the focus is in an edit whose
// own keys include it (Ctrl+A selects all, Ctrl+X cuts). Keys that are no
// command of the window stay the edit's own.

// Installs the rule for the whole application; once is enough, more calls
// change nothing.
void GiveCommandShortcutsPriority();
