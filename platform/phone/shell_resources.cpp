/*
 * Looks up resource tables by id, with one linear search shared by all three kinds.
 */
#include "platform/phone/shell_resources.h"

namespace {

// The first entry wins if an id repeats. The result points into the table itself.
template <typename Template>
const Template* findById(std::span<const Template> table, int32_t id) {
    for (const Template& entry : table) {
        if (entry.id == id)
            return &entry;
    }
    return nullptr;
}

} // namespace

const MenuTemplate* findMenuTemplate(int32_t id) { return findById(menuTemplates, id); }
const SoftKeyBarTemplate* findSoftKeyBarTemplate(int32_t id) { return findById(softKeyBarTemplates, id); }
const DialogTemplate* findDialogTemplate(int32_t id) { return findById(dialogTemplates, id); }
