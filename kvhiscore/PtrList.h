#pragma once

// A doubly linked list of pointers. The element-free function, when given, is called with
// the user value for every element when the list is cleared or destroyed.
class TPtrList
{
public:
    using FreeFunction = void (*)(void* element, void* user);

    struct TNode
    {
        void* element;
        TNode* previous;
        TNode* next;
    };

    explicit TPtrList(FreeFunction freeElement = nullptr, void* user = nullptr);
    ~TPtrList();
    TPtrList(const TPtrList&) = delete;
    TPtrList& operator=(const TPtrList&) = delete;

    void AddTail(void* element);
    void AddHead(void* element);

    // The list's own cursor: Next walks from the end that iteration was started at.
    void StartIteration();
    void StartIterationFromBack();
    bool Next(void** element);

    // Walking the nodes leaves the cursor alone.
    const TNode* First() const { return m_first; }

    void Clear();
    int Count() const { return m_count; }

private:
    FreeFunction m_freeElement;
    void* m_user;
    int m_count = 0;
    TNode* m_first = nullptr;
    TNode* m_last = nullptr;
    TNode* m_cursor = nullptr;
    bool m_cursorBackward = false;
};
