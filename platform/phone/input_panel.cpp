/*
 * Passes the wanted keyboard state on to the window manager's host.
 */
#include "platform/phone/input_panel.h"

#include "platform/base/host.h"
#include "platform/windows/window_manager.h"

void showInputPanel(bool shown) { WindowManager::current().host().showInputPanel(shown); }
