#pragma once

#include "kvhiscore/PtrList.h"
#include "kvhiscore/RefString.h"

// The library's own minimal XML reader. It takes the text token by token and interprets no
// entity, comment, CDATA section or encoding; a malformed document gives whatever elements
// were read. A parsed document is an element without a name whose children are the
// top-level elements.
struct TXmlAttribute
{
    TRefString name;
    TRefString value;
    bool quoted;
};

class TXmlElement
{
public:
    explicit TXmlElement(const char* name = nullptr);
    virtual ~TXmlElement();
    TXmlElement(const TXmlElement&) = delete;
    TXmlElement& operator=(const TXmlElement&) = delete;

    // Reading hooks, called while a document is parsed.
    virtual TXmlElement* NewChild(const char* name);
    virtual void EndElement();
    virtual void AddText(const char* text);
    virtual void AddAttribute(const char* name, const char* value, bool quoted);

    void Parse(const char* text);

    const char* GetName() const { return m_name.c_str(); }
    const char* GetText() const { return m_text.c_str(); }
    int GetChildCount() const { return m_children.Count(); }

    // The first child with exactly this name, or null.
    TXmlElement* FindChild(const char* name) const;
    // The children in document order whatever their names; null after the last.
    TXmlElement* NextChild();
    void ResetChildren();

    // The first attribute with exactly this name, or null.
    const TXmlAttribute* FindAttribute(const char* name) const;
    // Its value, or "" when there is none.
    const char* GetAttribute(const char* name) const;

private:
    TRefString m_name;
    TRefString m_text;
    TPtrList m_children;
    TPtrList m_attributes;
};
