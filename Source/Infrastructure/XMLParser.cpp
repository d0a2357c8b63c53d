/*
 * Lets a caller step through an XML file one element at a time, although Expat delivers its
 * content through callbacks. The callbacks append starts, ends and character data to a queue, and
 * ReadUntilQueued feeds the file in chunks until the wanted entry exists or the file ends. Open
 * queues the first entry, Next moves on and Close frees both file and parser. Entries stay queued
 * until Close or the next Open.
 */
#include "Infrastructure/XMLParser.h"

#include <cstddef>

#include "Engine/Assert.h"
#include "Engine/EngineError.h"
#include "Platform/Paths.h"

XMLParser::~XMLParser()
{
    Close();
}

bool XMLParser::Open(const char* path)
{
    ENGINE_ASSERT(m_pFile == NULL);
    fileName = path ? path : "";
    parser = XML_ParserCreate(nullptr);
    if (parser == nullptr)
        return false;
    XML_SetUserData(parser, this);
    XML_SetElementHandler(parser, &XMLParser::OnStartElement, &XMLParser::OnEndElement);
    XML_SetCharacterDataHandler(parser, &XMLParser::OnCharacterData);

    // The data name Windows-style paths in any letter case.
    const auto resolved = Platform::ResolveExisting(Platform::NormalizePath(fileName));
    m_pFile = resolved ? std::fopen(resolved->c_str(), "r") : nullptr;
    if (m_pFile == nullptr) {
        // Freed here because Close frees the parser only when a file is open.
        XML_ParserFree(parser);
        parser = nullptr;
        return false;
    }
    m_elementQueue.clear();
    m_atEnd = false;
    current = 0;
    // Makes the first element available right after Open; malformed XML in the chunks read here
    // already throws xml_error.
    ReadUntilQueued(0);
    return true;
}

bool XMLParser::IsDone() const
{
    return m_pFile == nullptr || current >= m_elementQueue.size();
}

const sXMLElement& XMLParser::GetElement() const
{
    ENGINE_ASSERT(!m_elementQueue.empty());
    // Past the end, the last element is returned again.
    return m_elementQueue[current < m_elementQueue.size() ? current : m_elementQueue.size() - 1];
}

void XMLParser::Next()
{
    if (IsDone())
        return;
    // Reads on only from the last queued element; if nothing more comes, the step below makes
    // IsDone true.
    if (current + 1 == m_elementQueue.size())
        ReadUntilQueued(current + 1);
    ++current;
}

void XMLParser::Close()
{
    m_elementQueue.clear();
    current = 0;
    if (m_pFile != nullptr) {
        std::fclose(m_pFile);
        m_pFile = nullptr;
        XML_ParserFree(parser);
        parser = nullptr;
    }
}

void XMLParser::ReadUntilQueued(std::size_t count)
{
    // One chunk may queue nothing, for instance inside a long comment, hence the loop.
    while (m_elementQueue.size() <= count && !m_atEnd)
        m_atEnd = !ReadChunk();
}

bool XMLParser::ReadChunk()
{
    char buffer[kChunkSize];
    const std::size_t got = std::fread(buffer, 1, kChunkSize, m_pFile);
    // A short read marks the end. A file that is an exact multiple of the chunk size takes one
    // more read of 0 bytes, which tells Expat that the document is complete.
    const bool final = got < kChunkSize;
    if (XML_Parse(parser, buffer, static_cast<int>(got), final ? 1 : 0) == XML_STATUS_ERROR) {
        throw xml_error(SourceUnitName(__FILE__).c_str(), __LINE__, fileName, static_cast<int>(XML_GetCurrentLineNumber(parser)),
                        XML_ErrorString(XML_GetErrorCode(parser)));
    }
    return !final;
}

void XMLParser::Queue(int type, std::string name)
{
    sXMLElement& element = m_elementQueue.emplace_back();
    element.type = type;
    element.name = std::move(name);
}

void XMLParser::OnStartElement(void* userData, const XML_Char* name, const XML_Char** attributes)
{
    auto* self = static_cast<XMLParser*>(userData);
    self->Queue(XML_START_ELEMENT, name);
    auto& stored = self->m_elementQueue.back().attributes;
    // Expat passes names and values in turn, ended by a null name.
    for (const XML_Char** pair = attributes; pair[0] != nullptr; pair += 2)
        stored[pair[0]] = pair[1];
}

void XMLParser::OnEndElement(void* userData, const XML_Char* name)
{
    static_cast<XMLParser*>(userData)->Queue(XML_END_ELEMENT, name);
}

void XMLParser::OnCharacterData(void* userData, const XML_Char* text, int length)
{
    // Expat's text has no terminating null, so the length is needed. It may also split one run of
    // text over several calls, which then gives several elements in a row.
    static_cast<XMLParser*>(userData)->Queue(XML_CHARACTER_DATA, std::string(text, static_cast<std::size_t>(length)));
}
