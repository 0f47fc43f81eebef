#pragma once
// The windows of one run and their classes: a record per window, kept in the stacking order (back to
// front, children after their parent), and what can be asked of them. Nothing here sends a message
// or draws; the other parts of the window system keep what they hold per window in arrays of
// windowCapacity, at the window's slot.
#include "platform/graphics/brush.h"
#include "platform/windows/window.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct WindowClassRecord {
    std::string name;
    WindowProcedure procedure = nullptr;
    uint32_t style = 0;
    Brush background;
};

struct WindowRecord {
    WindowHandle handle = noWindow;
    size_t classIndex = 0;
    std::string text;
    uint32_t style = 0; // never WS_VISIBLE: `visible` says that
    uint32_t exStyle = 0;
    Rect rect; // screen pixels
    WindowHandle owner = noWindow; // the parent of a child
    int32_t childId = 0;
    Font* font = nullptr;
    intptr_t data = 0;
    intptr_t extra = 0; // the class procedure's own
    bool visible = false;
    bool destroying = false;
    bool isChild() const { return (style & WS_CHILD) != 0; }
};

class WindowTree {
public:
    WindowTree();

    bool registerClass(const WindowClass& windowClass);
    // -1 for none.
    int32_t findClass(std::string_view name) const;
    const WindowClassRecord& classOf(const WindowRecord& record) const { return m_classes[record.classIndex]; }

    // Puts `record` on top of the others with a new handle. A record never moves while its window
    // lives, so its text stays where it is until it is set again. Null when windowCapacity are open.
    WindowRecord* add(WindowRecord record);
    void remove(WindowHandle window);
    // A handle no window has had or will have, for what stands in for a window.
    WindowHandle newHandle() { return m_nextHandle++; }

    WindowRecord* find(WindowHandle window);
    const WindowRecord* find(WindowHandle window) const;
    bool contains(WindowHandle window) const { return find(window) != nullptr; }
    size_t slotOf(const WindowRecord& record) const { return static_cast<size_t>(&record - m_slots.data()); }

    // The records in stacking order, one way or the other.
    class Order {
    public:
        class Iterator {
        public:
            Iterator(const WindowTree& tree, ptrdiff_t at, ptrdiff_t step) : m_tree(&tree), m_at(at), m_step(step) {}
            const WindowRecord& operator*() const { return m_tree->m_slots[m_tree->m_order[m_at]]; }
            Iterator& operator++() {
                m_at += m_step;
                return *this;
            }
            bool operator==(const Iterator& other) const { return m_at == other.m_at; }

        private:
            const WindowTree* m_tree;
            ptrdiff_t m_at;
            ptrdiff_t m_step;
        };

        Order(const WindowTree& tree, bool topFirst) : m_tree(tree), m_topFirst(topFirst) {}
        Iterator begin() const { return {m_tree, m_topFirst ? count() - 1 : 0, m_topFirst ? -1 : 1}; }
        Iterator end() const { return {m_tree, m_topFirst ? -1 : count(), m_topFirst ? -1 : 1}; }
        bool empty() const { return count() == 0; }
        const WindowRecord& front() const { return *begin(); }

    private:
        ptrdiff_t count() const { return static_cast<ptrdiff_t>(m_tree.m_count); }

        const WindowTree& m_tree;
        bool m_topFirst;
    };
    Order backToFront() const { return {*this, false}; }
    Order topFirst() const { return {*this, true}; }

    const WindowRecord* rootOf(const WindowRecord* record) const;
    WindowHandle rootOf(WindowHandle window) const;
    // Shown: it and each parent up to its top-level window are visible and not going.
    bool isShown(const WindowRecord& record) const;
    // Neither it nor a parent is disabled or going.
    bool takesInput(WindowHandle window) const;
    static bool canActivate(const WindowRecord& record);
    WindowHandle topmostActivatable(WindowHandle except) const;
    // The window on top, as window.h's topWindow tells it.
    WindowHandle topWindow() const;
    // The program's first top-level window that can be active: the one the desktop's requests reach.
    WindowHandle mainWindow() const;
    // Whether a top-level window is on the screen while `top` is the top window.
    bool isComposed(const WindowRecord& record, WindowHandle top) const;
    // The topmost composed window under a screen pixel, down to its deepest child there.
    WindowHandle windowAt(Point screenPoint) const;

    WindowHandle findTopLevel(std::string_view className, std::string_view title) const;
    WindowHandle findOwned(WindowHandle owner, std::string_view className) const;
    WindowHandle childById(WindowHandle parent, int32_t id) const;
    WindowHandle nextChild(WindowHandle parent, WindowHandle child) const;
    // Puts the window at `rect` (screen pixels for a top-level window, the parent's client pixels for
    // a child) with its children; returns where it was, on the screen.
    Rect move(WindowRecord& record, const Rect& rect);
    // The window and every window it owns, directly or not, go to the top in their order.
    void raiseWithOwned(WindowHandle window);

    // The plain values of a window; 0, empty or noWindow for one that does not exist.
    WindowHandle ownerOf(WindowHandle window) const;
    Rect rect(WindowHandle window) const;
    bool isVisible(WindowHandle window) const;
    bool isEnabled(WindowHandle window) const;
    std::string_view className(WindowHandle window) const;
    std::string_view text(WindowHandle window) const;
    bool setText(WindowHandle window, std::string_view text);
    // With WS_VISIBLE while visible.
    uint32_t style(WindowHandle window) const;
    uint32_t exStyle(WindowHandle window) const;
    int32_t childId(WindowHandle window) const;
    intptr_t data(WindowHandle window) const;
    void setData(WindowHandle window, intptr_t data);
    intptr_t extra(WindowHandle window) const;
    void setExtra(WindowHandle window, intptr_t extra);
    // Its own, else its parent's.
    Font* font(WindowHandle window) const;
    void setFont(WindowHandle window, Font* font);

private:
    bool wholeChainPasses(const WindowRecord* record, bool (*test)(const WindowRecord&)) const;
    WindowHandle childAt(WindowHandle parent, Point screenPoint) const;
    void shiftChildren(WindowHandle parent, int32_t dx, int32_t dy);

    std::vector<WindowClassRecord> m_classes;
    std::array<WindowRecord, windowCapacity> m_slots;
    std::array<uint16_t, windowCapacity> m_order{}; // slots, back to front
    size_t m_count = 0;
    WindowHandle m_nextHandle = 1;
};
