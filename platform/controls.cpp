/*
 * Registers nothing: the function is empty, so calling it has no effect.
 */
#include "platform/controls.h"

void registerControlClasses() {}
