/*
 * Pins down how TXmlElement reads loosely formed text. Each test parses a string into a document
 * element, whose children are the top-level elements, and then inspects names, attributes and
 * text. Lookups by name and the stateful walk with ResetChildren and NextChild are checked both
 * apart and together. The last test turns to malformed and extremely deep input.
 */
#include "kvhiscore/XmlElement.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Takes a non-const element because the walk moves its child cursor, which is left at the end.
std::string ChildNames(TXmlElement& element)
{
    std::string names;
    element.ResetChildren();
    while (const TXmlElement* child = element.NextChild())
        names += std::string(names.empty() ? "" : ",") + child->GetName();
    return names;
}

} // namespace

TEST(XmlElement, ReadsAttributesTextAndAnEmptyChild)
{
    TXmlElement document;
    document.Parse("<a x=1 y=\"two words\">hi <b /> there</a>");
    ASSERT_EQ(document.GetChildCount(), 1);
    const TXmlElement* a = document.FindChild("a");
    ASSERT_NE(a, nullptr);
    const TXmlAttribute* x = a->FindAttribute("x");
    const TXmlAttribute* y = a->FindAttribute("y");
    ASSERT_TRUE(x && y);
    EXPECT_STREQ(x->value.c_str(), "1");
    EXPECT_FALSE(x->quoted);
    EXPECT_STREQ(y->value.c_str(), "two words");
    EXPECT_TRUE(y->quoted);
    // The text on both sides of the child is joined, and the spaces around it collapse into one.
    EXPECT_STREQ(a->GetText(), "hi there");
    ASSERT_EQ(a->GetChildCount(), 1);
    EXPECT_EQ(a->FindChild("b")->GetChildCount(), 0);
    // A missing attribute reads as an empty string, not null, so callers may use the result
    // directly.
    EXPECT_STREQ(a->GetAttribute("missing"), "");
}

TEST(XmlElement, DecodesNoEntities)
{
    TXmlElement document;
    document.Parse("<a v=\"&amp;\">&lt;</a>");
    // The entity stays as its five literal characters, in attributes and in text alike.
    EXPECT_STREQ(document.FindChild("a")->GetAttribute("v"), "&amp;");
    EXPECT_STREQ(document.FindChild("a")->GetText(), "&lt;");
}

TEST(XmlElement, TakesTheDeclarationAsAnEmptyElement)
{
    TXmlElement document;
    document.Parse("<?xml version=\"1.0\"?><hiscore><scores><row name=\"a\" /><entry name=\"b\" /></scores></hiscore>");
    // The declaration keeps its question mark in the name and closes itself; otherwise hiscore
    // would become its child.
    EXPECT_EQ(ChildNames(document), "?xml,hiscore");
    EXPECT_STREQ(document.FindChild("?xml")->GetAttribute("version"), "1.0");
    TXmlElement* scores = document.FindChild("hiscore")->FindChild("scores");
    ASSERT_NE(scores, nullptr);
    EXPECT_EQ(ChildNames(*scores), "row,entry");
}

TEST(XmlElement, EndTagsCloseTheInnermostElementWhateverTheirName)
{
    TXmlElement document;
    // The end tag named c closes b, so "outer" belongs to a; the one named d closes a, which
    // leaves the last tag at the top level.
    document.Parse("<a><b>inner</c>outer</d><e/>");
    const TXmlElement* a = document.FindChild("a");
    ASSERT_NE(a, nullptr);
    EXPECT_STREQ(a->GetText(), "outer");
    EXPECT_STREQ(a->FindChild("b")->GetText(), "inner");
    // "<e/>" is a word "e/" and not a self-closing tag, but it is a top-level element.
    EXPECT_EQ(ChildNames(document), "a,e/");
}

TEST(XmlElement, TokensFollowTheReaderRules)
{
    // Covers, in order: equals and greater-than signs as plain text, every kind of whitespace
    // between tokens, quotes inside an unquoted value, input ending within a quoted value, input
    // ending before a value, and quotes dropped from text.
    const struct {
        const char* text;
        const char* name;
        const char* attribute;
        const char* value;
        const char* content;
    } cases[] = {
        {"<a k=v>1 = 2 > 3</a>", "a", "k", "v", "1 = 2 > 3"},
        {"<a\tk\n=\r\"x y\"\f>\vz</a>", "a", "k", "x y", "z"},
        {"<a k=say\"hi\">t</a>", "a", "k", "say\"hi\"", "t"},
        {"<a k=\"open", "a", "k", "open", ""},
        {"<a k=", "a", "k", "", ""},
        {"<a>\"quoted text\" more</a>", "a", "", "", "quoted text more"},
    };
    for (const auto& c : cases) {
        TXmlElement document;
        document.Parse(c.text);
        const TXmlElement* element = document.FindChild(c.name);
        ASSERT_NE(element, nullptr) << c.text;
        // An empty attribute name marks a case that has no attribute to check.
        if (c.attribute[0]) {
            EXPECT_STREQ(element->GetAttribute(c.attribute), c.value) << c.text;
        }
        EXPECT_STREQ(element->GetText(), c.content) << c.text;
    }
}

TEST(XmlElement, FindChildLeavesTheChildCursorAlone)
{
    TXmlElement document;
    document.Parse("<a /><b /><c />");
    document.ResetChildren();
    EXPECT_STREQ(document.NextChild()->GetName(), "a");
    // The lookup passes over b and c, yet the next step of the walk must still return b.
    EXPECT_NE(document.FindChild("c"), nullptr);
    EXPECT_STREQ(document.NextChild()->GetName(), "b");
    EXPECT_STREQ(document.NextChild()->GetName(), "c");
    EXPECT_EQ(document.NextChild(), nullptr);
}

TEST(XmlElement, SurvivesMalformedAndHostileText)
{
    const std::string deep(200000, '<');
    std::string nested;
    for (int i = 0; i < 100000; ++i)
        nested += "<a>";
    // Reaching the end of each round is the whole check; it includes destroying the parsed tree,
    // which could also exhaust the stack if it recursed without bound.
    for (const std::string& text : {deep, nested, std::string("<"), std::string(">>>="), std::string("</a></b>"),
                                    std::string("<a x=\"1\" = = /"), std::string()}) {
        TXmlElement document;
        document.Parse(text.c_str());
        SUCCEED();
    }
    TXmlElement document;
    document.Parse(nested.c_str());
    int depth = 0;
    // Goes down one level per round until an element has no child named a.
    for (const TXmlElement* element = &document; (element = element->FindChild("a"));)
        ++depth;
    // Of 100000 nested tags between 101 and 999 levels must remain: ordinary nesting survives,
    // while depth is capped. The exact cap is left open.
    EXPECT_GT(depth, 100);
    EXPECT_LT(depth, 1000);
}
