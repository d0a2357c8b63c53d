#pragma once

// A map from zero-terminated texts to pointers, kept as a red-black tree in ascending
// unsigned-byte order of the keys. Each node holds its own copy of the key. The value-free
// function, when given, is called with the user value for every value that is replaced,
// removed or left when the map is destroyed.
class TStringMap
{
public:
    using FreeFunction = void (*)(void* value, void* user);

    explicit TStringMap(FreeFunction freeValue = nullptr, void* user = nullptr);
    ~TStringMap();
    TStringMap(const TStringMap&) = delete;
    TStringMap& operator=(const TStringMap&) = delete;

    // The value stored under key, or null when there is none.
    void* Find(const char* key) const;
    void Set(const char* key, void* value);
    // False when there was no such key.
    bool Remove(const char* key);
    int Count() const { return m_count; }

    // In ascending key order; the map must not change while it is walked.
    void StartIteration();
    bool Next(const char** key, void** value);

    // True when the tree keeps the red-black rules: a black root, no red node with a red
    // child and the same number of black nodes on every path.
    bool IsBalanced() const;

private:
    struct TNode;

    TNode* FindNode(const char* key) const;
    TNode* Minimum(TNode* node) const;
    TNode* Successor(TNode* node) const;
    void RotateLeft(TNode* node);
    void RotateRight(TNode* node);
    void InsertFixup(TNode* node);
    void Transplant(TNode* from, TNode* to);
    void RemoveFixup(TNode* node);
    void FreeNode(TNode* node);
    void FreeSubtree(TNode* node);
    int BlackHeight(const TNode* node) const;

    FreeFunction m_freeValue;
    void* m_user;
    TNode* m_nil;
    TNode* m_root;
    TNode* m_cursor;
    int m_count = 0;
};
