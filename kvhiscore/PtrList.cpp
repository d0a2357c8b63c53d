/*
 * Keeps untyped pointers in a doubly linked list with one built-in cursor. Adding links a node at
 * either end, a start call places the cursor, and Next walks until it is null. Clear passes every
 * element to the free function, if there is one, and the destructor relies on it.
 */
#include "kvhiscore/PtrList.h"

TPtrList::TPtrList(FreeFunction freeElement, void* user) : m_freeElement(freeElement), m_user(user)
{
}

TPtrList::~TPtrList()
{
    Clear();
}

void TPtrList::AddTail(void* element)
{
    TNode* node = new TNode{element, m_last, nullptr};
    if (m_last)
        m_last->next = node;
    else
        m_first = node;
    m_last = node;
    ++m_count;
}

void TPtrList::AddHead(void* element)
{
    TNode* node = new TNode{element, nullptr, m_first};
    if (m_first)
        m_first->previous = node;
    else
        m_last = node;
    m_first = node;
    ++m_count;
}

void TPtrList::StartIteration()
{
    m_cursor = m_first;
    m_cursorBackward = false;
}

void TPtrList::StartIterationFromBack()
{
    m_cursor = m_last;
    m_cursorBackward = true;
}

bool TPtrList::Next(void** element)
{
    if (!m_cursor)
        return false;
    *element = m_cursor->element;
    // Past the last node the cursor becomes null, so Next keeps returning false until an iteration
    // is started again.
    m_cursor = m_cursorBackward ? m_cursor->previous : m_cursor->next;
    return true;
}

void TPtrList::Clear()
{
    TNode* node = m_first;
    while (node) {
        // Read before the node is deleted. The free function must not use the list, whose members
        // still point at freed nodes until the loop ends.
        TNode* next = node->next;
        if (m_freeElement)
            m_freeElement(node->element, m_user);
        delete node;
        node = next;
    }
    m_first = m_last = m_cursor = nullptr;
    m_count = 0;
}
