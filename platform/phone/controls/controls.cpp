#include "platform/phone/controls/controls.h"

#include "platform/phone/controls/button.h"
#include "platform/phone/controls/edit_field.h"
#include "platform/phone/controls/slider.h"
#include "platform/phone/controls/static_control.h"
#include "platform/phone/shell_look.h"
#include "platform/windows/window.h"

void registerControlClasses() {
    // Each class is registered once per run of the handheld; a second registration is refused.
    registerClass({WC_STATIC, staticProcedure, 0, Brush{shellLook::background}});
    registerClass({WC_BUTTON, buttonProcedure, 0, Brush{shellLook::background}});
    registerClass({WC_EDIT, editFieldProcedure, 0, Brush{shellLook::background}});
    registerClass({TRACKBAR_CLASS, sliderProcedure, 0, Brush{shellLook::background}});
}
