#pragma once
// The phone's on-screen keyboard, raised while a field that takes typed text has the focus.

void showInputPanel(bool shown);
