#pragma once
// A pull reader for XML files: Expat is fed the file in 512-byte chunks and its callbacks become a queue
// of simple element records that the caller walks one by one.

#include <cstdio>
#include <deque>
#include <map>
#include <string>

#include <expat.h>

enum eXMLElementType
{
    XML_START_ELEMENT = 0,
    XML_END_ELEMENT = 1,
    XML_CHARACTER_DATA = 2,
};

struct sXMLElement
{
    int type = XML_START_ELEMENT;
    // The element name for start and end elements; the piece of text for character data.
    std::string name;
    // Attributes of a start element, ordered by name.
    std::map<std::string, std::string> attributes;
};

class XMLParser
{
public:
    XMLParser() = default;
    ~XMLParser();
    XMLParser(const XMLParser&) = delete;
    XMLParser& operator=(const XMLParser&) = delete;

    // False when the file cannot be opened. Reads until the first element is queued; malformed XML
    // throws xml_error ("file: parser text").
    bool Open(const char* path);
    bool IsDone() const;
    const sXMLElement& GetElement() const;
    // Moves to the next element, reading further chunks when the queue runs out; may throw xml_error.
    void Next();
    void Close();

private:
    static constexpr std::size_t kChunkSize = 512;

    // Feeds one chunk to Expat; true while more data may follow.
    bool ReadChunk();
    // Reads chunks until the queue holds more than `count` elements or the file is at its end.
    void ReadUntilQueued(std::size_t count);
    void Queue(int type, std::string name);

    static void OnStartElement(void* userData, const XML_Char* name, const XML_Char** attributes);
    static void OnEndElement(void* userData, const XML_Char* name);
    static void OnCharacterData(void* userData, const XML_Char* text, int length);

    std::string fileName;
    XML_Parser parser = nullptr;
    std::FILE* m_pFile = nullptr;
    bool m_atEnd = false;
    std::deque<sXMLElement> m_elementQueue;
    std::size_t current = 0;
};
