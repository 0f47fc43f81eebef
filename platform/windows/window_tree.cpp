/*
 * Keeps each window as a record in a fixed array of slots, with m_order listing the slots in use
 * from back to front. Adding fills a free slot and appends it to the order, removing closes the
 * gap, and a handle is looked up through that order. Parents and owners are held as handles, not
 * pointers, so a link to a removed window resolves to null and a walk up the chain ends there.
 * Rectangles are in screen pixels at every depth, which lets hit tests compare directly but
 * obliges a move to carry the children along.
 */
#include "platform/windows/window_tree.h"

#include <algorithm>

WindowTree::WindowTree() {
    // Registering classes must not allocate while a game runs.
    m_classes.reserve(16);
}

// Refuses an empty name, a missing procedure and a name already taken. Classes are only appended,
// so the classIndex a record holds stays valid.
bool WindowTree::registerClass(const WindowClass& windowClass) {
    if (windowClass.name.empty() || !windowClass.procedure || findClass(windowClass.name) >= 0)
        return false;
    m_classes.push_back({std::string(windowClass.name), windowClass.procedure, windowClass.style,
                         windowClass.background});
    return true;
}

int32_t WindowTree::findClass(std::string_view name) const {
    for (size_t i = 0; i < m_classes.size(); ++i) {
        if (m_classes[i].name == name)
            return static_cast<int32_t>(i);
    }
    return -1;
}

// A slot is free while its handle is noWindow. The new handle is taken only once a slot is found,
// so a refused window uses none up.
WindowRecord* WindowTree::add(WindowRecord record) {
    auto free = std::find_if(m_slots.begin(), m_slots.end(), [](const WindowRecord& r) { return r.handle == noWindow; });
    if (free == m_slots.end())
        return nullptr;
    record.handle = newHandle();
    *free = std::move(record);
    // The end of the order is the top. m_count cannot pass windowCapacity, since each open window
    // holds a slot of its own.
    m_order[m_count++] = static_cast<uint16_t>(free - m_slots.begin());
    return &*free;
}

// Children are not removed with their parent: their owner handle no longer resolves, so isShown
// and takesInput are false for them.
void WindowTree::remove(WindowHandle window) {
    WindowRecord* record = find(window);
    if (!record)
        return;
    // With slots 4, 1, 7, 2 in order, removing slot 1 moves 7 and 2 down to give 4, 7, 2. The
    // search succeeds because find has just met the window in these same entries.
    const auto end = m_order.begin() + m_count;
    const auto at = std::find(m_order.begin(), end, static_cast<uint16_t>(slotOf(*record)));
    std::copy(at + 1, end, at);
    --m_count;
    *record = {};
}

WindowRecord* WindowTree::find(WindowHandle window) {
    if (window == noWindow)
        return nullptr;
    for (size_t i = 0; i < m_count; ++i) {
        if (m_slots[m_order[i]].handle == window)
            return &m_slots[m_order[i]];
    }
    return nullptr;
}

const WindowRecord* WindowTree::find(WindowHandle window) const { return const_cast<WindowTree*>(this)->find(window); }

// A child whose parent is gone has no root, and the result is null.
const WindowRecord* WindowTree::rootOf(const WindowRecord* record) const {
    while (record && record->isChild())
        record = find(record->owner);
    return record;
}

WindowHandle WindowTree::rootOf(WindowHandle window) const {
    const WindowRecord* root = rootOf(find(window));
    return root ? root->handle : noWindow;
}

// Whether the window and each parent up to its top-level window pass the test.
bool WindowTree::wholeChainPasses(const WindowRecord* record, bool (*test)(const WindowRecord&)) const {
    // The walk ends at the first window that is not a child, so the owner of a top-level window is
    // not tested: a dialog can take input while its owner is disabled. A null start or a broken
    // chain gives false.
    for (; record; record = find(record->owner)) {
        if (!test(*record))
            return false;
        if (!record->isChild())
            return true;
    }
    return false;
}

bool WindowTree::isShown(const WindowRecord& record) const {
    return wholeChainPasses(&record, [](const WindowRecord& r) { return r.visible && !r.destroying; });
}

bool WindowTree::takesInput(WindowHandle window) const {
    return wholeChainPasses(find(window), [](const WindowRecord& r) { return !(r.style & WS_DISABLED) && !r.destroying; });
}

bool WindowTree::canActivate(const WindowRecord& record) {
    return record.visible && !record.destroying && !record.isChild() && !(record.exStyle & WS_EX_NOACTIVATE) &&
           !(record.style & WS_DISABLED);
}

WindowHandle WindowTree::topmostActivatable(WindowHandle except) const {
    for (const WindowRecord& r : topFirst()) {
        if (r.handle != except && canActivate(r))
            return r.handle;
    }
    return noWindow;
}

// A disabled window can be on top here although canActivate refuses it, while a tool window is
// passed over here although canActivate accepts it.
WindowHandle WindowTree::topWindow() const {
    for (const WindowRecord& r : topFirst()) {
        if (!r.isChild() && r.visible && !r.destroying && !(r.exStyle & (WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW)))
            return r.handle;
    }
    return noWindow;
}

// Visibility is not asked for, so a hidden window can be the answer.
WindowHandle WindowTree::mainWindow() const {
    for (const WindowRecord& r : backToFront()) {
        if (r.owner == noWindow && !r.isChild() && !(r.exStyle & WS_EX_NOACTIVATE) && !r.destroying)
            return r.handle;
    }
    return noWindow;
}

bool WindowTree::isComposed(const WindowRecord& record, WindowHandle top) const {
    if (!isShown(record))
        return false;
    // A window that never takes the activation (a soft-key bar) shows only for the window on top.
    return !(record.exStyle & WS_EX_NOACTIVATE) || record.owner == noWindow || record.owner == top;
}

// Since child rectangles are on the screen too, p is passed down unchanged. Disabled children are
// found as well, and a point that misses all children gives the parent itself.
WindowHandle WindowTree::childAt(WindowHandle parent, Point p) const {
    for (const WindowRecord& r : topFirst()) {
        if (r.isChild() && r.owner == parent && r.visible && !r.destroying && r.rect.contains(p))
            return childAt(r.handle, p);
    }
    return parent;
}

WindowHandle WindowTree::windowAt(Point p) const {
    WindowHandle top = topWindow();
    for (const WindowRecord& r : topFirst()) {
        if (!r.isChild() && isComposed(r, top) && r.rect.contains(p))
            return childAt(r.handle, p);
    }
    return noWindow;
}

WindowHandle WindowTree::findTopLevel(std::string_view className, std::string_view title) const {
    for (const WindowRecord& r : backToFront()) {
        if (r.owner == noWindow && !r.destroying && classOf(r).name == className && r.text == title)
            return r.handle;
    }
    return noWindow;
}

WindowHandle WindowTree::findOwned(WindowHandle owner, std::string_view className) const {
    for (const WindowRecord& r : backToFront()) {
        // Without the test of `owner`, noWindow would match top-level windows that have no owner.
        if (owner != noWindow && r.owner == owner && !r.isChild() && !r.destroying && classOf(r).name == className)
            return r.handle;
    }
    return noWindow;
}

WindowHandle WindowTree::childById(WindowHandle parent, int32_t id) const {
    for (const WindowRecord& r : backToFront()) {
        if (parent != noWindow && r.owner == parent && r.isChild() && r.childId == id && !r.destroying)
            return r.handle;
    }
    return noWindow;
}

// Passing noWindow gives the first child, and passing each result back steps through the rest. A
// child being destroyed is skipped before it is compared, so continuing from one gives noWindow.
WindowHandle WindowTree::nextChild(WindowHandle parent, WindowHandle child) const {
    bool passed = child == noWindow;
    for (const WindowRecord& r : backToFront()) {
        if (parent == noWindow || r.owner != parent || !r.isChild() || r.destroying)
            continue;
        if (passed)
            return r.handle;
        passed = r.handle == child;
    }
    return noWindow;
}

void WindowTree::shiftChildren(WindowHandle parent, int32_t dx, int32_t dy) {
    for (size_t i = 0; i < m_count; ++i) {
        WindowRecord& r = m_slots[m_order[i]];
        if (r.isChild() && r.owner == parent) {
            r.rect = r.rect.translated(dx, dy);
            shiftChildren(r.handle, dx, dy);
        }
    }
}

// With the parent at (10, 20), a child's rect at (5, 6) becomes (15, 26); if the child stood at
// (12, 26), its own children shift by (3, 0). A change of size alone shifts nothing.
Rect WindowTree::move(WindowRecord& record, const Rect& rect) {
    Rect onScreen = rect;
    if (record.isChild()) {
        Rect parent = this->rect(record.owner);
        onScreen = rect.translated(parent.left, parent.top);
    }
    const Rect old = record.rect;
    record.rect = onScreen;
    shiftChildren(record.handle, onScreen.left - old.left, onScreen.top - old.top);
    return old;
}

void WindowTree::raiseWithOwned(WindowHandle window) {
    auto belongs = [&](uint16_t slot) {
        for (const WindowRecord* r = &m_slots[slot]; r; r = find(r->owner)) {
            if (r->handle == window)
                return true;
        }
        return false;
    };
    std::stable_partition(m_order.begin(), m_order.begin() + m_count, [&](uint16_t slot) { return !belongs(slot); });
}

WindowHandle WindowTree::ownerOf(WindowHandle window) const {
    const WindowRecord* record = find(window);
    return record ? record->owner : noWindow;
}

Rect WindowTree::rect(WindowHandle window) const {
    const WindowRecord* record = find(window);
    return record ? record->rect : Rect{};
}

bool WindowTree::isVisible(WindowHandle window) const {
    const WindowRecord* record = find(window);
    return record && record->visible;
}

bool WindowTree::isEnabled(WindowHandle window) const {
    const WindowRecord* record = find(window);
    return record && !(record->style & WS_DISABLED);
}

std::string_view WindowTree::className(WindowHandle window) const {
    const WindowRecord* record = find(window);
    return record ? std::string_view(classOf(*record).name) : std::string_view();
}

std::string_view WindowTree::text(WindowHandle window) const {
    const WindowRecord* record = find(window);
    return record ? std::string_view(record->text) : std::string_view();
}

// Building a new string first lets `text` be a view of this window's own text.
bool WindowTree::setText(WindowHandle window, std::string_view text) {
    WindowRecord* record = find(window);
    if (record)
        record->text = std::string(text);
    return record != nullptr;
}

uint32_t WindowTree::style(WindowHandle window) const {
    const WindowRecord* record = find(window);
    return record ? record->style | (record->visible ? WS_VISIBLE : 0) : 0;
}

uint32_t WindowTree::exStyle(WindowHandle window) const {
    const WindowRecord* record = find(window);
    return record ? record->exStyle : 0;
}

int32_t WindowTree::childId(WindowHandle window) const {
    const WindowRecord* record = find(window);
    return record ? record->childId : 0;
}

intptr_t WindowTree::data(WindowHandle window) const {
    const WindowRecord* record = find(window);
    return record ? record->data : 0;
}

void WindowTree::setData(WindowHandle window, intptr_t data) {
    if (WindowRecord* record = find(window))
        record->data = data;
}

intptr_t WindowTree::extra(WindowHandle window) const {
    const WindowRecord* record = find(window);
    return record ? record->extra : 0;
}

void WindowTree::setExtra(WindowHandle window, intptr_t extra) {
    if (WindowRecord* record = find(window))
        record->extra = extra;
}

// The search stops after the top-level window, so the font of that window's owner is not
// inherited. Null means that no window in the chain has one, or that the window does not exist.
Font* WindowTree::font(WindowHandle window) const {
    for (const WindowRecord* record = find(window); record; record = find(record->owner)) {
        if (record->font)
            return record->font;
        if (!record->isChild())
            break;
    }
    return nullptr;
}

void WindowTree::setFont(WindowHandle window, Font* font) {
    if (WindowRecord* record = find(window))
        record->font = font;
}
