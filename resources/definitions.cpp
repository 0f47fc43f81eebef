// Resource definitions that are data structures rather than files: menus, soft-key bars, dialogs.
#include "platform/controls.h"
#include "platform/shell_resources.h"

const std::span<const MenuTemplate> menuTemplates{};
const std::span<const SoftKeyBarTemplate> softKeyBarTemplates{};
const std::span<const DialogTemplate> dialogTemplates{};
