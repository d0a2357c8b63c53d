/*
 * Keeps a sorted dictionary as a red-black tree. Set and Remove first make a plain search-tree
 * edit and then call a fixup, which recolours and rotates until the colour rules hold again.
 * Missing children and the root's parent are all the one node m_nil, so links and colours can be
 * read without null checks. The place of a walk is kept in m_cursor inside the map, so there is
 * one walk at a time, begun with StartIteration.
 */
#include "kvhiscore/StringMap.h"

#include <cstring>

// The tree follows the textbook red-black algorithms with one shared black leaf (m_nil).

struct TStringMap::TNode
{
    char* key;
    void* value;
    bool red;
    TNode* parent;
    TNode* left;
    TNode* right;
};

namespace {

char* CopyKey(const char* key)
{
    const size_t length = std::strlen(key);
    char* copy = new char[length + 1];
    std::memcpy(copy, key, length + 1);
    return copy;
}

} // namespace

TStringMap::TStringMap(FreeFunction freeValue, void* user) : m_freeValue(freeValue), m_user(user)
{
    // The leaf must be black: InsertFixup stops at a black parent, and the root's parent is this
    // node.
    m_nil = new TNode{nullptr, nullptr, false, nullptr, nullptr, nullptr};
    m_nil->parent = m_nil->left = m_nil->right = m_nil;
    m_root = m_cursor = m_nil;
}

TStringMap::~TStringMap()
{
    FreeSubtree(m_root);
    delete m_nil;
}

void* TStringMap::Find(const char* key) const
{
    TNode* node = FindNode(key);
    return node == m_nil ? nullptr : node->value;
}

void TStringMap::Set(const char* key, void* value)
{
    TNode* parent = m_nil;
    TNode* node = m_root;
    int order = 0;
    while (node != m_nil) {
        order = std::strcmp(key, node->key);
        if (order == 0) {
            // Storing the pointer that is already there must not free it, or the map would keep a
            // dead value.
            if (m_freeValue && node->value != value)
                m_freeValue(node->value, m_user);
            node->value = value;
            return;
        }
        parent = node;
        node = order < 0 ? node->left : node->right;
    }
    // A new node is red, so no path gains a black node; what can break is a red root or a red
    // parent, and InsertFixup repairs both.
    TNode* added = new TNode{CopyKey(key), value, true, parent, m_nil, m_nil};
    // order still holds the last comparison of the search and so tells the side.
    if (parent == m_nil)
        m_root = added;
    else if (order < 0)
        parent->left = added;
    else
        parent->right = added;
    ++m_count;
    InsertFixup(added);
}

bool TStringMap::Remove(const char* key)
{
    // The key is not read after this search, so it may be the node's own copy, which is freed
    // below.
    TNode* node = FindNode(key);
    if (node == m_nil)
        return false;
    TNode* moved = node;
    bool movedWasRed = moved->red;
    TNode* child;
    if (node->left == m_nil) {
        child = node->right;
        Transplant(node, node->right);
    } else if (node->right == m_nil) {
        child = node->left;
        Transplant(node, node->left);
    } else {
        // With two children the next key in order takes the node's place. It has no left child, so
        // its right child can fill the gap. With b above a and c, removing b moves c up and child
        // is m_nil.
        moved = Minimum(node->right);
        movedWasRed = moved->red;
        child = moved->right;
        if (moved->parent == node) {
            // child can be m_nil, and RemoveFixup climbs from its parent, so the link must be
            // right even there.
            child->parent = moved;
        } else {
            Transplant(moved, moved->right);
            moved->right = node->right;
            moved->right->parent = moved;
        }
        Transplant(node, moved);
        moved->left = node->left;
        moved->left->parent = moved;
        // Taking over the colour keeps the black count here; a loss can only be where moved came
        // from.
        moved->red = node->red;
    }
    if (!movedWasRed)
        RemoveFixup(child);
    // Removal may have lent the shared leaf a parent; this takes it back.
    m_nil->parent = m_nil;
    FreeNode(node);
    --m_count;
    return true;
}

void TStringMap::StartIteration()
{
    m_cursor = Minimum(m_root);
}

bool TStringMap::Next(const char** key, void** value)
{
    if (m_cursor == m_nil)
        return false;
    *key = m_cursor->key;
    *value = m_cursor->value;
    m_cursor = Successor(m_cursor);
    return true;
}

bool TStringMap::IsBalanced() const
{
    return !m_root->red && BlackHeight(m_root) >= 0;
}

TStringMap::TNode* TStringMap::FindNode(const char* key) const
{
    TNode* node = m_root;
    while (node != m_nil) {
        const int order = std::strcmp(key, node->key);
        if (order == 0)
            return node;
        node = order < 0 ? node->left : node->right;
    }
    return m_nil;
}

TStringMap::TNode* TStringMap::Minimum(TNode* node) const
{
    if (node == m_nil)
        return m_nil;
    while (node->left != m_nil)
        node = node->left;
    return node;
}

// The next key is the smallest on the right or, without a right subtree, the first ancestor
// reached from its left side. After the greatest key the climb ends at m_nil.
TStringMap::TNode* TStringMap::Successor(TNode* node) const
{
    if (node->right != m_nil)
        return Minimum(node->right);
    TNode* parent = node->parent;
    while (parent != m_nil && node == parent->right) {
        node = parent;
        parent = parent->parent;
    }
    return parent;
}

// Needs a real right child. The subtree between node and pivot changes sides, so the key order
// stays.
void TStringMap::RotateLeft(TNode* node)
{
    TNode* pivot = node->right;
    node->right = pivot->left;
    if (pivot->left != m_nil)
        pivot->left->parent = node;
    pivot->parent = node->parent;
    if (node->parent == m_nil)
        m_root = pivot;
    else if (node == node->parent->left)
        node->parent->left = pivot;
    else
        node->parent->right = pivot;
    pivot->left = node;
    node->parent = pivot;
}

void TStringMap::RotateRight(TNode* node)
{
    TNode* pivot = node->left;
    node->left = pivot->right;
    if (pivot->right != m_nil)
        pivot->right->parent = node;
    pivot->parent = node->parent;
    if (node->parent == m_nil)
        m_root = pivot;
    else if (node == node->parent->right)
        node->parent->right = pivot;
    else
        node->parent->left = pivot;
    pivot->right = node;
    node->parent = pivot;
}

void TStringMap::InsertFixup(TNode* node)
{
    while (node->parent->red) {
        TNode* parent = node->parent;
        TNode* grandparent = parent->parent;
        const bool parentIsLeft = parent == grandparent->left;
        TNode* uncle = parentIsLeft ? grandparent->right : grandparent->left;
        // With a red uncle, recolouring is enough here, but the grandparent is now red and may
        // clash two levels up.
        if (uncle->red) {
            parent->red = uncle->red = false;
            grandparent->red = true;
            node = grandparent;
            continue;
        }
        // An inner grandchild is first turned into an outer one, because the rotation below
        // straightens only the outer case.
        if (node == (parentIsLeft ? parent->right : parent->left)) {
            node = parent;
            parentIsLeft ? RotateLeft(node) : RotateRight(node);
            parent = node->parent;
        }
        parent->red = false;
        grandparent->red = true;
        parentIsLeft ? RotateRight(grandparent) : RotateLeft(grandparent);
    }
    m_root->red = false;
}

// Sets the parent link even on m_nil, which RemoveFixup needs. The children of from are left for
// the caller to move.
void TStringMap::Transplant(TNode* from, TNode* to)
{
    if (from->parent == m_nil)
        m_root = to;
    else if (from == from->parent->left)
        from->parent->left = to;
    else
        from->parent->right = to;
    to->parent = from->parent;
}

// On entry the paths through node are one black node short.
void TStringMap::RemoveFixup(TNode* node)
{
    while (node != m_root && !node->red) {
        TNode* parent = node->parent;
        const bool nodeIsLeft = node == parent->left;
        TNode* sibling = nodeIsLeft ? parent->right : parent->left;
        // A red sibling is rotated up, so that the cases below start from a black one.
        if (sibling->red) {
            sibling->red = false;
            parent->red = true;
            nodeIsLeft ? RotateLeft(parent) : RotateRight(parent);
            sibling = nodeIsLeft ? parent->right : parent->left;
        }
        TNode* nearChild = nodeIsLeft ? sibling->left : sibling->right;
        TNode* farChild = nodeIsLeft ? sibling->right : sibling->left;
        // Taking a black node from the sibling's side evens out both sides, and the shortage moves
        // up to the parent.
        if (!nearChild->red && !farChild->red) {
            sibling->red = true;
            node = parent;
            continue;
        }
        if (!farChild->red) {
            nearChild->red = false;
            sibling->red = true;
            nodeIsLeft ? RotateRight(sibling) : RotateLeft(sibling);
            sibling = nodeIsLeft ? parent->right : parent->left;
            farChild = nodeIsLeft ? sibling->right : sibling->left;
        }
        sibling->red = parent->red;
        parent->red = false;
        farChild->red = false;
        nodeIsLeft ? RotateLeft(parent) : RotateRight(parent);
        // The rotation has made up the missing black node; going to the root ends the loop.
        node = m_root;
    }
    node->red = false;
}

void TStringMap::FreeNode(TNode* node)
{
    if (m_freeValue)
        m_freeValue(node->value, m_user);
    delete[] node->key;
    delete node;
}

void TStringMap::FreeSubtree(TNode* node)
{
    if (node == m_nil)
        return;
    FreeSubtree(node->left);
    FreeSubtree(node->right);
    FreeNode(node);
}

// Gives the black nodes on each path below and including node, m_nil not counted, or -1 for a
// broken rule. A -1 from the right is caught because it differs from a valid left count.
int TStringMap::BlackHeight(const TNode* node) const
{
    if (node == m_nil)
        return 0;
    if (node->red && (node->left->red || node->right->red))
        return -1;
    const int left = BlackHeight(node->left);
    const int right = BlackHeight(node->right);
    if (left < 0 || left != right)
        return -1;
    return left + (node->red ? 0 : 1);
}
