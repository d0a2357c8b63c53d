/*
 * Turns text into a tree of elements by recursive descent. TXmlTokenizer cuts the text into marks,
 * words and quoted strings; ParseContent reads what stands between tags and ParseTag what stands
 * inside them, and the two call each other for nested elements. Both report through the virtual
 * hooks of TXmlElement, whose own versions store children, text and attributes. The element owns
 * its children and attributes through the free functions given to its lists.
 */
#include "kvhiscore/XmlElement.h"

#include <cstring>

namespace {

// Deeper documents are cut off there, so that a hostile reply cannot exhaust the stack.
const int kMaximumDepth = 256;

void FreeElement(void* element, void*)
{
    // The virtual destructor lets a derived child made by an overridden NewChild be freed here,
    // and its own children go with it.
    delete static_cast<TXmlElement*>(element);
}

void FreeAttribute(void* attribute, void*)
{
    delete static_cast<TXmlAttribute*>(attribute);
}

bool IsWhiteSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool EndsWord(char c)
{
    return c == '\0' || IsWhiteSpace(c) || c == '<' || c == '>' || c == '=';
}

class TXmlTokenizer
{
public:
    explicit TXmlTokenizer(const char* text) : m_next(text) {}

    // The next token; empty at the end of the text.
    const TRefString& Next()
    {
        while (IsWhiteSpace(*m_next))
            ++m_next;
        // Describes the latest token only, so callers must ask IsQuoted before they read another.
        m_quoted = false;
        const char* start = m_next;
        if (*m_next == '<' || *m_next == '>' || *m_next == '=') {
            ++m_next;
        } else if (*m_next == '"') {
            m_quoted = true;
            start = ++m_next;
            while (*m_next && *m_next != '"')
                ++m_next;
            // The quotation marks are left out of the token. Without a closing mark it runs to the
            // end of the text.
            m_token = TRefString(start, m_next - start);
            if (*m_next)
                ++m_next;
            return m_token;
        } else {
            while (!EndsWord(*m_next))
                ++m_next;
        }
        m_token = TRefString(start, m_next - start);
        return m_token;
    }

    bool IsQuoted() const { return m_quoted; }
    bool AtEnd() const { return *m_next == '\0'; }
    // Jumps to the terminator, so every later token is empty and all open parsing loops end.
    void Stop() { m_next += std::strlen(m_next); }

private:
    const char* m_next;
    TRefString m_token;
    bool m_quoted = false;
};

// An empty quoted string is a real token, such as an empty attribute value, and must not look like
// the end.
bool IsEnd(const TRefString& token, const TXmlTokenizer& tokens)
{
    return token.IsEmpty() && !tokens.IsQuoted();
}

// A quoted mark is plain text and opens or closes nothing.
bool IsMark(const TRefString& token, const TXmlTokenizer& tokens, const char* mark)
{
    return !tokens.IsQuoted() && token == mark;
}

void ParseContent(TXmlElement& element, TXmlTokenizer& tokens, int depth);

// After "<". Returns true when the tag was an end tag.
bool ParseTag(TXmlElement& parent, TXmlTokenizer& tokens, int depth)
{
    // Copied, because the next call to Next overwrites the token it returned by reference.
    const TRefString name = tokens.Next();
    if (IsEnd(name, tokens))
        return false;
    const bool endTag = name.c_str()[0] == '/';
    TXmlElement* child = endTag ? nullptr : parent.NewChild(name.c_str());
    // The last word not yet used: a name if "=" follows, or a closing "/" or "?" if ">" does.
    TRefString pending = name;
    for (;;) {
        const TRefString token = tokens.Next();
        if (IsEnd(token, tokens))
            return endTag;
        if (IsMark(token, tokens, ">"))
            break;
        if (IsMark(token, tokens, "=")) {
            const TRefString value = tokens.Next();
            if (child)
                child->AddAttribute(pending.c_str(), value.c_str(), tokens.IsQuoted());
            // Cleared, so that a value that was just stored is not taken for the tag's last word.
            pending = TRefString();
            continue;
        }
        pending = token;
    }
    if (child) {
        // A tag that ends in a separate "/" has no content, nor has a declaration ending in "?";
        // neither waits for an end tag.
        const char first = pending.c_str()[0];
        if (first != '/' && first != '?')
            ParseContent(*child, tokens, depth + 1);
        child->EndElement();
    }
    return endTag;
}

void ParseContent(TXmlElement& element, TXmlTokenizer& tokens, int depth)
{
    // Parse starts at 0 and each nested element adds 1, so content at depth 257 is dropped with
    // the rest of the text.
    if (depth > kMaximumDepth) {
        tokens.Stop();
        return;
    }
    for (;;) {
        const TRefString token = tokens.Next();
        if (IsEnd(token, tokens))
            return;
        if (IsMark(token, tokens, "<")) {
            // An end tag closes the element being read; its name is not compared.
            if (ParseTag(element, tokens, depth))
                return;
        } else {
            element.AddText(token.c_str());
        }
    }
}

} // namespace

TXmlElement::TXmlElement(const char* name)
    : m_name(name), m_children(FreeElement), m_attributes(FreeAttribute)
{
}

TXmlElement::~TXmlElement() = default;

TXmlElement* TXmlElement::NewChild(const char* name)
{
    TXmlElement* child = new TXmlElement(name);
    m_children.AddTail(child);
    return child;
}

void TXmlElement::EndElement()
{
}

void TXmlElement::AddText(const char* text)
{
    // Text arrives word by word, so a run of white space in the document becomes one blank.
    if (!m_text.IsEmpty())
        m_text.Append(" ");
    m_text.Append(text);
}

void TXmlElement::AddAttribute(const char* name, const char* value, bool quoted)
{
    m_attributes.AddTail(new TXmlAttribute{name, value, quoted});
}

void TXmlElement::Parse(const char* text)
{
    TXmlTokenizer tokens(text ? text : "");
    ParseContent(*this, tokens, 0);
}

TXmlElement* TXmlElement::FindChild(const char* name) const
{
    for (const TPtrList::TNode* node = m_children.First(); node; node = node->next) {
        TXmlElement* child = static_cast<TXmlElement*>(node->element);
        if (child->m_name == name)
            return child;
    }
    return nullptr;
}

TXmlElement* TXmlElement::NextChild()
{
    void* child = nullptr;
    return m_children.Next(&child) ? static_cast<TXmlElement*>(child) : nullptr;
}

void TXmlElement::ResetChildren()
{
    m_children.StartIteration();
}

const TXmlAttribute* TXmlElement::FindAttribute(const char* name) const
{
    for (const TPtrList::TNode* node = m_attributes.First(); node; node = node->next) {
        const TXmlAttribute* attribute = static_cast<const TXmlAttribute*>(node->element);
        if (attribute->name == name)
            return attribute;
    }
    return nullptr;
}

const char* TXmlElement::GetAttribute(const char* name) const
{
    const TXmlAttribute* attribute = FindAttribute(name);
    return attribute ? attribute->value.c_str() : "";
}
