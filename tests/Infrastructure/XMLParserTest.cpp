#include "Infrastructure/XMLParser.h"

#include "Engine/EngineError.h"
#include "common/TempFolder.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
class XMLParserTest : public testing::Test
{
protected:
    // Every element of the file, in order.
    std::vector<sXMLElement> ReadAll(const std::string& contents)
    {
        const std::string path = folder.Write("doc.xml", contents).string();
        XMLParser parser;
        EXPECT_TRUE(parser.Open(path.c_str()));
        std::vector<sXMLElement> elements;
        for (; !parser.IsDone(); parser.Next())
            elements.push_back(parser.GetElement());
        return elements;
    }

    // The message of the xml_error that reading the file throws, or "" when none is thrown.
    std::string ErrorOf(const std::string& contents)
    {
        const std::string path = folder.Write("bad.xml", contents).string();
        try {
            XMLParser parser;
            parser.Open(path.c_str());
            while (!parser.IsDone())
                parser.Next();
        } catch (const xml_error& error) {
            return error.what();
        }
        return "";
    }

    cTempFolder folder;
};

TEST_F(XMLParserTest, EmptyRootGivesAStartAndAnEnd)
{
    const auto elements = ReadAll("<Resources/>");
    ASSERT_EQ(elements.size(), 2u);
    EXPECT_EQ(elements[0].type, XML_START_ELEMENT);
    EXPECT_EQ(elements[0].name, "Resources");
    EXPECT_EQ(elements[1].type, XML_END_ELEMENT);
    EXPECT_EQ(elements[1].name, "Resources");
}

TEST_F(XMLParserTest, AttributesAreDecodedAndOrderedByName)
{
    const auto elements = ReadAll("<a zeta=\"1\" alpha=\"&lt;&amp;&gt;&quot;&#65;\" mid='x'>t&amp;u</a>");
    ASSERT_GE(elements.size(), 3u);
    std::vector<std::pair<std::string, std::string>> attributes(elements[0].attributes.begin(),
                                                                elements[0].attributes.end());
    EXPECT_EQ(attributes, (std::vector<std::pair<std::string, std::string>>{
                              {"alpha", "<&>\"A"}, {"mid", "x"}, {"zeta", "1"}}));
    std::string text;
    for (const auto& e : elements)
        if (e.type == XML_CHARACTER_DATA)
            text += e.name;
    EXPECT_EQ(text, "t&u");  // in pieces as Expat hands them over
    EXPECT_EQ(elements.back().type, XML_END_ELEMENT);
    EXPECT_TRUE(elements.back().attributes.empty());
}

TEST_F(XMLParserTest, LongTextArrivesInSeveralPiecesAndWhiteSpaceToo)
{
    const std::string text(600, 'x');
    const auto elements = ReadAll("<root>\n  <t>" + text + "</t>\n</root>");
    std::string joined;
    int pieces = 0;
    for (std::size_t i = 0; i < elements.size(); ++i) {
        if (elements[i].type == XML_CHARACTER_DATA && i > 0 && elements[i - 1].name == "t") {
            for (std::size_t j = i; elements[j].type == XML_CHARACTER_DATA; ++j, ++pieces)
                joined += elements[j].name;
            break;
        }
    }
    EXPECT_EQ(joined, text);
    EXPECT_GE(pieces, 2);
    ASSERT_GT(elements.size(), 1u);
    EXPECT_EQ(elements[1].type, XML_CHARACTER_DATA);  // the line end and indentation after <root>
}

TEST_F(XMLParserTest, FileOfAWholeNumberOfChunksIsReadToTheEnd)
{
    std::string doc = "<r>";
    doc += std::string(1024 - doc.size() - 4, ' ');
    doc += "</r>";
    ASSERT_EQ(doc.size(), 1024u);
    const auto elements = ReadAll(doc);
    ASSERT_FALSE(elements.empty());
    EXPECT_EQ(elements.back().type, XML_END_ELEMENT);
}

TEST_F(XMLParserTest, ErrorsNameTheFileAndTheParserText)
{
    const std::string path = (folder / "bad.xml").string();
    EXPECT_EQ(ErrorOf(""), path + ": no element found");
    EXPECT_EQ(ErrorOf("<a><b></a>"), path + ": mismatched tag");
    // An error beyond the first chunk comes from Next.
    EXPECT_EQ(ErrorOf("<a>" + std::string(2000, ' ') + "<b></a>"), path + ": mismatched tag");
}

TEST_F(XMLParserTest, MissingFileDoesNotOpen)
{
    XMLParser parser;
    EXPECT_FALSE(parser.Open((folder / "none.xml").c_str()));
    EXPECT_TRUE(parser.IsDone());
    parser.Next();
    EXPECT_TRUE(parser.IsDone());
}

TEST_F(XMLParserTest, WindowsStylePathsAreFoundInAnyLetterCase)
{
    folder.Write("Properties/resources.xml", "<Resources/>");
    XMLParser parser;
    ASSERT_TRUE(parser.Open((folder.Path().string() + "\\properties\\RESOURCES.xml").c_str()));
    EXPECT_EQ(parser.GetElement().name, "Resources");
    parser.Close();
    EXPECT_TRUE(parser.IsDone());
    EXPECT_TRUE(parser.Open((folder / "Properties/resources.xml").c_str()));  // reusable after Close
}

TEST_F(XMLParserTest, ErrorNamesTheReadersUnit)
{
    const std::string path = folder.Write("bad.xml", "<a>").string();
    try {
        XMLParser parser;
        parser.Open(path.c_str());
        while (!parser.IsDone())
            parser.Next();
        ADD_FAILURE() << "no error";
    } catch (const xml_error& error) {
        EXPECT_EQ(error.file, ".\\Source\\Infrastructure\\XMLParser");
    }
}
}
