// The engine's XML reader over a file, walked to its end.

#include "FuzzSupport.h"

#include "Engine/EngineError.h"
#include "Infrastructure/XMLParser.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Fuzz::SilenceDialogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The parser opens its input by path, so the bytes have to be on disk first.
    const std::string path = Fuzz::WriteScratchFile("input.xml", data, size).string();
    XMLParser parser;
    // An xml_error is a normal outcome for malformed input and ends the walk; an exception of
    // another type leaves the function and shows up as a failure.
    try {
        if (!parser.Open(path.c_str()))
            return 0;
        for (; !parser.IsDone(); parser.Next()) {
            const sXMLElement& element = parser.GetElement();
            Fuzz::Touch(element.name.data(), element.name.size());
            for (const auto& [name, value] : element.attributes)
                Fuzz::Touch(value.data(), value.size());
        }
    } catch (const xml_error&) {
    }
    return 0;
}
