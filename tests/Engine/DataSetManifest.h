/*
 * Loads the manifest into plain structs in two stages. cJsonReader first parses the whole text
 * into a tree of sJsonValue by recursive descent, and ReadDataSetManifest then picks the expected
 * members out of that tree by name. Syntax errors surface in the first stage with an offset,
 * missing members and wrong kinds in the second, and both throw. The reader keeps a single
 * position in the text that its methods move forward, so a reader object is good for one document.
 */
#pragma once
// The generated data set's table of names: the JSON manifest the build writes beside the data folder,
// read for the tests that check the data set whole. The build gives both paths as compile definitions.
// A manifest that cannot be read throws std::runtime_error.

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

inline const char* GetDataSetFolder()
{
    return ZARUN_DATA_DIR;
}

inline const char* GetDataSetManifestPath()
{
    return ZARUN_DATA_MANIFEST;
}

// One JSON value; objects keep their members in file order.
struct sJsonValue
{
    enum eKind
    {
        JSON_NULL,
        JSON_NUMBER,
        JSON_STRING,
        JSON_ARRAY,
        JSON_OBJECT
    };

    eKind kind = JSON_NULL;
    double number = 0.0;
    std::string text;
    std::vector<sJsonValue> items;
    std::vector<std::pair<std::string, sJsonValue>> members;

    // Searches in file order, so the first of two equal keys wins. A value that is not an object
    // has no members and therefore throws here as well.
    const sJsonValue& operator[](const std::string& key) const
    {
        for (const auto& [name, value] : members)
            if (name == key)
                return value;
        throw std::runtime_error("manifest: no member \"" + key + "\"");
    }
    const std::string& String() const
    {
        if (kind != JSON_STRING)
            throw std::runtime_error("manifest: a string was expected");
        return text;
    }
    // The fraction is cut off, so 2.9 gives 2.
    int Int() const
    {
        if (kind != JSON_NUMBER)
            throw std::runtime_error("manifest: a number was expected");
        return static_cast<int>(number);
    }
};

// Reads what the manifest holds of JSON: objects, arrays, strings, numbers and null. \u escapes below 256
// become one Latin-1 byte, the encoding of the game's texts.
class cJsonReader
{
public:
    explicit cJsonReader(std::string text) : m_text(std::move(text)) {}

    sJsonValue ReadDocument()
    {
        sJsonValue value = ReadValue();
        SkipSpace();
        // Only white space may follow the outermost value; "{} x" is refused.
        if (m_at != m_text.size())
            Fail("text after the document");
        return value;
    }

private:
    // The first character decides the kind, and nested values come from calling this again through
    // ReadList. Whatever is no bracket, quote or null is tried as a number, so true and false end
    // in the error below.
    sJsonValue ReadValue()
    {
        SkipSpace();
        sJsonValue value;
        const char c = Peek();
        if (c == '{') {
            value.kind = sJsonValue::JSON_OBJECT;
            ReadList('}', [&] {
                std::string key = ReadString();
                Expect(':');
                value.members.emplace_back(std::move(key), ReadValue());
            });
        } else if (c == '[') {
            value.kind = sJsonValue::JSON_ARRAY;
            ReadList(']', [&] { value.items.push_back(ReadValue()); });
        } else if (c == '"') {
            value.kind = sJsonValue::JSON_STRING;
            value.text = ReadString();
        } else if (!ReadWord("null")) {
            value.kind = sJsonValue::JSON_NUMBER;
            const char* start = m_text.c_str() + m_at;
            char* end = nullptr;
            value.number = std::strtod(start, &end);
            // strtod reports where it stopped; stopping where it began means that no number was
            // there.
            if (end == start)
                Fail("a value was expected");
            m_at += static_cast<std::size_t>(end - start);
        }
        return value;
    }

    // Shared by arrays and objects. On entry the position is on the opening bracket, and on return
    // it is just past the closing one. For "[1,2]" it reads 1, takes the comma, reads 2 and stops
    // at the bracket. The closing bracket is looked for only at the start and after an item, so
    // "[1,]" goes on to read an item and fails.
    template <class ReadItem>
    void ReadList(char close, ReadItem readItem)
    {
        ++m_at;
        SkipSpace();
        if (Peek() == close) {
            ++m_at;
            return;
        }
        for (;;) {
            SkipSpace();
            readItem();
            SkipSpace();
            if (Peek() == close) {
                ++m_at;
                return;
            }
            Expect(',');
        }
    }

    std::string ReadString()
    {
        SkipSpace();
        Expect('"');
        std::string text;
        for (;;) {
            // Take throws at the end of the text, so an unclosed string ends this loop with an
            // error. Bytes without a backslash are copied as they stand.
            const char c = Take();
            if (c == '"')
                return text;
            if (c != '\\') {
                text += c;
                continue;
            }
            const char escaped = Take();
            switch (escaped) {
            case 'n': text += '\n'; break;
            case 't': text += '\t'; break;
            case 'r': text += '\r'; break;
            case 'b': text += '\b'; break;
            case 'f': text += '\f'; break;
            case 'u': text += ReadLatin1Escape(); break;
            default: text += escaped; break;  // \" \\ \/
            }
        }
    }

    char ReadLatin1Escape()
    {
        // Checked first because substr would quietly return fewer digits near the end of the text.
        if (m_at + 4 > m_text.size())
            Fail("a cut \\u escape");
        const std::string digits = m_text.substr(m_at, 4);
        m_at += 4;
        char* end = nullptr;
        const long code = std::strtol(digits.c_str(), &end, 16);
        // All four characters must be hex digits: 00e9 gives the single byte 0xE9, while 20ac is
        // above 0xFF and is refused.
        if (end != digits.c_str() + 4 || code > 0xFF)
            Fail("a \\u escape outside Latin-1");
        return static_cast<char>(static_cast<unsigned char>(code));
    }

    // Moves on only when the word matches, so after a false the caller can try the same place as
    // something else.
    bool ReadWord(const char* word)
    {
        const std::string expected(word);
        if (m_text.compare(m_at, expected.size(), expected) != 0)
            return false;
        m_at += expected.size();
        return true;
    }
    void SkipSpace()
    {
        while (m_at < m_text.size() && std::string_view(" \t\r\n").find(m_text[m_at]) != std::string_view::npos)
            ++m_at;
    }
    // Returns a zero character at the end of the text, which matches no bracket or quote, so
    // callers can look ahead without a bounds check.
    char Peek() const { return m_at < m_text.size() ? m_text[m_at] : '\0'; }
    char Take()
    {
        if (m_at >= m_text.size())
            Fail("the text ends early");
        return m_text[m_at++];
    }
    // The character is already taken when the comparison fails, so the reported offset is one past
    // the wrong character.
    void Expect(char c)
    {
        if (Take() != c)
            Fail(std::string("'") + c + "' was expected");
    }
    [[noreturn]] void Fail(const std::string& what) const
    {
        throw std::runtime_error("manifest: " + what + " at offset " + std::to_string(m_at));
    }

    std::string m_text;
    // Never exceeds the text's length, which ReadWord relies on because compare throws for a start
    // beyond the end.
    std::size_t m_at = 0;
};

struct sManifestImage
{
    std::string name;
    std::string file;
    int width = 0;
    int height = 0;
    std::string format;  // "gif" or "jpg"
    std::string alpha;   // "opaque", "binary" or "graded"
    std::string group;
    std::map<std::string, std::string> attributes;
};

struct sManifestFont
{
    std::string name;
    std::string file;
    std::string group;
    std::string characters;  // Latin-1 bytes
};

struct sManifestSound
{
    std::string name;
    std::string file;
    std::string kind;  // "effect", "ambient" or "music"
    int loop = 1;
    // Kept as the manifest's text, not converted to a number.
    std::string volume;
    std::string group;
};

struct sDataSetManifest
{
    std::string resourceList;  // path in the data folder
    std::vector<sManifestImage> images;
    std::vector<sManifestFont> fonts;
    std::vector<sManifestSound> sounds;
    std::vector<std::string> soundTable;
    std::map<std::string, std::string> scripts;  // path in the data folder: root element
    std::map<std::string, std::vector<std::string>> textTables;  // path: row names
    std::vector<std::string> mustNotExist;
};

// A value that is not an array has no items and gives an empty list without an error, but an item
// that is not a string throws.
inline std::vector<std::string> ReadStrings(const sJsonValue& array)
{
    std::vector<std::string> strings;
    for (const sJsonValue& item : array.items)
        strings.push_back(item.String());
    return strings;
}

// Returns a complete manifest or throws; the named members read here are required, even when their
// lists are empty.
inline sDataSetManifest ReadDataSetManifest(const std::string& path)
{
    // Binary mode keeps line ends as they are, so error offsets match the file's bytes.
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("manifest: cannot open " + path);
    std::ostringstream text;
    text << in.rdbuf();
    const sJsonValue document = cJsonReader(text.str()).ReadDocument();

    sDataSetManifest manifest;
    manifest.resourceList = document["resource_list"].String();
    for (const sJsonValue& item : document["images"].items) {
        // The values are matched to the struct by position, so reordering the fields of
        // sManifestImage means reordering this list too. The same holds for fonts and sounds
        // below.
        sManifestImage image{item["name"].String(), item["file"].String(), item["width"].Int(), item["height"].Int(),
                             item["format"].String(), item["alpha"].String(), item["group"].String(), {}};
        for (const auto& [key, value] : item["attributes"].members)
            image.attributes[key] = value.String();
        manifest.images.push_back(std::move(image));
    }
    for (const sJsonValue& item : document["fonts"].items)
        manifest.fonts.push_back({item["name"].String(), item["file"].String(), item["group"].String(),
                                  item["characters"].String()});
    for (const sJsonValue& item : document["sounds"].items)
        manifest.sounds.push_back({item["name"].String(), item["file"].String(), item["kind"].String(),
                                   item["loop"].Int(), item["volume"].String(), item["group"].String()});
    manifest.soundTable = ReadStrings(document["sound_table"]);
    // Assigning into the map lets the last of two equal paths win, unlike the lookup by name,
    // which takes the first.
    for (const auto& [scriptPath, root] : document["scripts"].members)
        manifest.scripts[scriptPath] = root.String();
    for (const auto& [tablePath, rows] : document["text_tables"].members)
        manifest.textTables[tablePath] = ReadStrings(rows);
    manifest.mustNotExist = ReadStrings(document["must_not_exist"]);
    return manifest;
}
