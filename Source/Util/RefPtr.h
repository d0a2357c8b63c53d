#pragma once
// Reference counting for shared engine objects (graphics models, fonts).

class IReferenced
{
public:
    virtual void AddRef() = 0;
    virtual void Release() = 0;

protected:
    virtual ~IReferenced() = default;
};

// Holds one reference; releases it on destruction. Taking an object does not add a reference.
template <class T>
class cRefPtr
{
public:
    cRefPtr() = default;
    explicit cRefPtr(T* object) : m_object(object) {}
    cRefPtr(const cRefPtr& other) : m_object(other.m_object)
    {
        if (m_object)
            m_object->AddRef();
    }
    cRefPtr(cRefPtr&& other) noexcept : m_object(other.m_object) { other.m_object = nullptr; }
    cRefPtr& operator=(cRefPtr other) noexcept
    {
        T* held = m_object;
        m_object = other.m_object;
        other.m_object = held;
        return *this;
    }
    ~cRefPtr()
    {
        if (m_object)
            m_object->Release();
    }

    // Replaces the held object without adding a reference to the new one.
    void Reset(T* object = nullptr) { cRefPtr(object).Swap(*this); }
    void Swap(cRefPtr& other) noexcept
    {
        T* held = m_object;
        m_object = other.m_object;
        other.m_object = held;
    }
    T* Get() const { return m_object; }
    T* operator->() const { return m_object; }
    T& operator*() const { return *m_object; }
    explicit operator bool() const { return m_object != nullptr; }

private:
    T* m_object = nullptr;
};
