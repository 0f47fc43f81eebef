#pragma once
// The phone shell on top of the window system.

// Switches the shell on for the window system's run: the soft keys go to the soft-key bars, and the
// strip under the main screen takes the shell's colour.
void startPhoneShell();
