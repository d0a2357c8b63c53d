/*
 * Runs games described by XML scripts: a scenario, whose levels are played in order, and a variant
 * set, from which a level is drawn by weight. cScriptReader fills an sScript, where -1 in a map
 * override means not given. ChooseLevelVariant picks the level and hands it out through
 * scriptLevel; the text functions then work from that level. The scenario's position lives in the
 * progress's scriptCounters, so it is saved with the game. Names are interned and compared by
 * address, so a string must go through InternName before such a comparison.
 */
#include "Game/Rules/ScriptedScenario.h"

#include <algorithm>
#include <cctype>
#include <cfloat>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>

#include "Engine/EngineError.h"
#include "Engine/Log.h"
#include "Game/Globals/GameGlobals.h"
#include "Game/Presentation/IZarunGamePortrayal.h"
#include "Game/Rules/GameBounds.h"
#include "Game/Rules/GameProgress.h"
#include "Game/Rules/IZarunGame.h"
#include "Game/Rules/LevelState.h"
#include "Game/Rules/RulesServices.h"
#include "Infrastructure/XMLParser.h"
#include "Util/InternedName.h"
#include "Util/RandomNumberStream.h"

namespace
{
// A message list indexed by a huge repetition would allocate without bound.
constexpr int kMaxRepetition = 999;
constexpr std::size_t kMaxScriptNameLength = 200;
// Indices into GetGameSettingsWord, both ends included: 3 to 16 must be int words and 18 to 20
// float words, since ReadGameParams uses the field pointer without testing it. Index 17 is not
// read from a script.
constexpr int kFirstIntParam = 3;
constexpr int kLastIntParam = 16;
constexpr int kFirstFloatParam = 18;
constexpr int kLastFloatParam = 20;

using Attributes = std::map<std::string, std::string>;

// The level attributes this unit reads, interned on first use.
struct sScriptNames
{
    sInternedName variant{"variant"};
    sInternedName title{"title"};
    sInternedName chances{"chances"};
    sInternedName repeatCount{"repeat_count"};
    sInternedName untilGlyph{"until_glyph"};
    sInternedName needGlyph{"need_glyph"};
    sInternedName defaultMessage{"default_message"};
};
const sScriptNames& Names()
{
    static const sScriptNames names;
    return names;
}

// The pointer is into the map's own string, so it lasts only as long as that map. Null means the
// attribute is absent, while an empty one gives an empty string.
const char* FindAttribute(const Attributes& attributes, const char* key)
{
    const auto found = attributes.find(key);
    return found == attributes.end() ? nullptr : found->second.c_str();
}

// The map keys that set one word each; "cities" and "cities_max" follow them.
struct sMapKey
{
    const char* key;
    std::int32_t sMapParams::*word;
};
// A key added here also needs its word in kOverridableMapWords, or ApplyScriptLevelMapParams does
// not copy it and it starts without the -1 that means not given.
constexpr sMapKey kMapKeys[] = {
    {"cities_min", &sMapParams::citiesMin},  {"hints", &sMapParams::hints},
    {"mountains", &sMapParams::mountains},   {"forests", &sMapParams::forests},
    {"mines_max", &sMapParams::minesMax},    {"swords", &sMapParams::swords},
    {"spears", &sMapParams::spears},         {"hammers", &sMapParams::hammers},
    {"small_lamps", &sMapParams::smallLamps}, {"large_lamps", &sMapParams::largeLamps},
    {"gems", &sMapParams::gems},             {"saboteurs", &sMapParams::saboteurs},
};
// Every word a script can set.
constexpr std::int32_t sMapParams::*kOverridableMapWords[] = {
    &sMapParams::citiesMin,  &sMapParams::citiesRange, &sMapParams::hints,      &sMapParams::mountains,
    &sMapParams::forests,    &sMapParams::minesMax,    &sMapParams::swords,     &sMapParams::spears,
    &sMapParams::hammers,    &sMapParams::smallLamps,  &sMapParams::largeLamps, &sMapParams::gems,
    &sMapParams::saboteurs,
};

// Walks one script file element by element. Every reading step starts on a start element and leaves the
// reader on that element's end element.
class cScriptReader
{
public:
    cScriptReader(XMLParser& parser, sScript& script) : m_parser(parser), m_script(script) {}

    // Finds the first element called rootName and reads it; elements with other names are passed
    // over whole. Gives 0 when the root's end is reached and -1 when the document has no such root
    // or stops inside it.
    int ReadDocument(const char* rootName)
    {
        for (; !m_parser.IsDone(); m_parser.Next()) {
            const sXMLElement& element = m_parser.GetElement();
            if (element.type != XML_START_ELEMENT)
                continue;
            if (element.name != rootName) {
                SkipElement();
                continue;
            }
            const Attributes attributes = element.attributes;
            const char* title = FindAttribute(attributes, "title");
            const char* abstract = FindAttribute(attributes, "abstract");
            m_script.title = title ? title : "";
            m_script.abstract = abstract ? abstract : "";
            return ReadChildren([this](const std::string& name, const Attributes& childAttributes) {
                if (name == "level") {
                    ReadLevel(childAttributes);
                    return true;
                }
                if (name == "game_params")
                    ReadGameParams(childAttributes, m_script.overrides);
                else if (name == "message")
                    ReadEventMessage(childAttributes);
                return false;
            });
        }
        return -1;
    }

private:
    // 0 when the element's end is reached, -1 when the document ends first.
    int SkipElement()
    {
        const std::string name = m_parser.GetElement().name;
        // Counts the elements open inside this one. When a holds b and a is skipped, b's start
        // gives 1, b's end gives 0 again, and the next end is a's own.
        int depth = 0;
        for (;;) {
            m_parser.Next();
            if (m_parser.IsDone())
                return -1;
            const sXMLElement& element = m_parser.GetElement();
            if (element.type == XML_START_ELEMENT) {
                ++depth;
            } else if (element.type == XML_END_ELEMENT) {
                if (depth == 0)
                    return element.name == name ? 0 : -1;
                --depth;
            }
        }
    }

    // Hands each child's name and attributes to read, which gives true when it has read the child to its
    // end; any other child is skipped to its end. 0 at the element's own end, -1 when the document ends
    // first.
    template <class Read>
    int ReadChildren(Read read)
    {
        for (;;) {
            m_parser.Next();
            if (m_parser.IsDone())
                return -1;
            const sXMLElement& element = m_parser.GetElement();
            if (element.type == XML_END_ELEMENT)
                return 0;
            if (element.type != XML_START_ELEMENT)
                continue;
            const std::string name = element.name;
            const Attributes attributes = element.attributes;
            if (!read(name, attributes))
                SkipElement();
        }
    }

    // Attributes other than variant and title are stored as ints under their own names, known to
    // this unit or not. The value is converted first, "yes" to 1, and then held in the range for
    // that attribute.
    void ReadLevel(const Attributes& attributes)
    {
        auto level = std::make_unique<sScriptLevel>();
        for (const auto& [key, value] : attributes) {
            const char* name = InternName(key.c_str());
            if (name == Names().variant)
                level->variant = InternName(value.c_str());
            else if (name == Names().title)
                level->title = value;
            else
                level->attributes.Set(name, GetLevelAttributeRange(name).HoldInt(ConvertScriptFlagInt(value.c_str())));
        }
        const int result = ReadChildren([this, &level](const std::string& name, const Attributes& childAttributes) {
            if (name == "message")
                ReadLevelMessage(childAttributes, *level);
            else if (name == "map")
                ReadMapOverrides(childAttributes, level->mapOverrides);
            else if (name == "game_params")
                ReadGameParams(childAttributes, level->overrides);
            return false;
        });
        if (result == 0)
            m_script.levels.push_back(std::move(level));
    }

    void ReadLevelMessage(const Attributes& attributes, sScriptLevel& level)
    {
        const char* repetitionText = FindAttribute(attributes, "repetition");
        const int repetition = repetitionText ? ConvertScriptInt(repetitionText) : 0;
        const char* text = FindAttribute(attributes, "text");
        if (text == nullptr)
            return;
        if (repetition < 0 || repetition > kMaxRepetition) {
            LOG_ERROR_F("Script level message with repetition %d ignored\n", repetition);
            return;
        }
        // The repetition is the index. A message for repetition 2 in an empty list makes three
        // entries, and 0 and 1 stay empty, which HasText reports as no text. A later message for
        // the same repetition replaces the earlier one.
        const auto index = static_cast<std::size_t>(repetition);
        if (level.messages.size() <= index)
            level.messages.resize(index + 1);
        level.messages[index] = UnescapeNewlines(text);
    }

    // True when the key is given: its value, held in its range (GameBounds.cpp), is in `value`.
    static bool ReadMapKey(const Attributes& attributes, const char* key, std::int32_t* value)
    {
        const char* text = FindAttribute(attributes, key);
        if (text != nullptr)
            *value = GetMapKeyRange(key).HoldInt(ConvertScriptInt(text));
        return text != nullptr;
    }

    static void ReadMapOverrides(const Attributes& attributes, sMapParams& params)
    {
        for (const sMapKey& key : kMapKeys)
            ReadMapKey(attributes, key.key, &(params.*key.word));
        // The order matters: "cities" fixes the number by setting a range of 0, and "cities_max"
        // measures its range from the minimum stored by then. With cities_min 3 and cities_max 7
        // the range is 4.
        if (ReadMapKey(attributes, "cities", &params.citiesMin))
            params.citiesRange = 0;
        std::int32_t citiesMax = 0;
        if (ReadMapKey(attributes, "cities_max", &citiesMax))
            params.citiesRange = citiesMax - params.citiesMin;
    }

    static void ReadGameParams(const Attributes& attributes, sGameSettings& overrides)
    {
        for (int i = kFirstIntParam; i <= kLastIntParam; ++i) {
            const sGameSettingsWord& word = GetGameSettingsWord(i);
            if (const char* value = FindAttribute(attributes, word.key))
                overrides.*word.intField = ConvertScriptFlagInt(value);
        }
        for (int i = kFirstFloatParam; i <= kLastFloatParam; ++i) {
            const sGameSettingsWord& word = GetGameSettingsWord(i);
            if (const char* value = FindAttribute(attributes, word.key))
                overrides.*word.floatField = ConvertScriptFloat(value);
        }
    }

    void ReadEventMessage(const Attributes& attributes)
    {
        const char* event = FindAttribute(attributes, "event");
        const char* text = FindAttribute(attributes, "text");
        if (event == nullptr)
            return;
        const char* eventName = InternName(event);
        if (text != nullptr)
            m_script.messages.Set(eventName, UnescapeNewlines(text));
    }

    XMLParser& m_parser;
    sScript& m_script;
};

void ClearOverrideRecord(sGameSettings& overrides)
{
    overrides.mapWidth = -1;
    overrides.mapHeight = -1;
    overrides.ClearOverrides();
}

bool HasText(const std::vector<std::string>& messages, int index)
{
    return index >= 0 && index < static_cast<int>(messages.size()) && !messages[static_cast<std::size_t>(index)].empty();
}

const char* EmptyText()
{
    return "";
}

// Null (the presentation's default text) when the level asks for it, else the empty text.
const char* MissingMessage(const sScriptLevel& level)
{
    return level.GetAttributeOr(Names().defaultMessage, 0) != 0 ? nullptr : EmptyText();
}

sGameProgress& Progress(IMutableZarunGame* game)
{
    return *game->GetProgress();
}

int& Counter(IMutableZarunGame* game, eScriptCounter counter)
{
    return Progress(game).scriptCounters[counter];
}

// The scenario's current level; a saved game or an edited script may have left the index outside the
// list, in which case the nearest level serves.
sScriptLevel* CurrentScenarioLevel(IMutableZarunGame* game)
{
    const sScript& script = cScriptedScenario::GetScript();
    if (script.levels.empty())
        return nullptr;
    const int index = std::clamp(Counter(game, SCRIPT_COUNTER_LEVEL), 0, script.GetLevelCount() - 1);
    return script.GetLevel(index);
}

// Puts counters that a saved game may have damaged back into their ranges.
void NormaliseScenarioCounters(IMutableZarunGame* game)
{
    // The script must have a level, as clamp would otherwise get an upper bound of -1;
    // ChooseLevelVariant tests for that before it calls.
    const int count = cScriptedScenario::GetScript().GetLevelCount();
    int& level = Counter(game, SCRIPT_COUNTER_LEVEL);
    if (level < 0 || level >= count) {
        LOG_ERROR_F("Scenario level %d outside its %d levels\n", level, count);
        level = std::clamp(level, 0, count - 1);
    }
    for (eScriptCounter counter : {SCRIPT_COUNTER_PLAYS, SCRIPT_COUNTER_STARTS})
        Counter(game, counter) = std::max(Counter(game, counter), 0);
}

// Counts the play of the level just finished and moves on when the level's rules allow it. The last level
// is never left.
void AdvanceScenarioLevel(IMutableZarunGame* game)
{
    const sScript& script = cScriptedScenario::GetScript();
    int& levelIndex = Counter(game, SCRIPT_COUNTER_LEVEL);
    // Before the first completed level there is no play to count, and on the last level there is
    // nowhere to move to, so plays stops counting there.
    if (Progress(game).levelsCompleted <= 0 || levelIndex >= script.GetLevelCount() - 1)
        return;
    const sScriptLevel& level = *script.GetLevel(levelIndex);
    const int glyphs = Progress(game).glyphs;
    bool blocked = false;
    // No glyph won since the level was last started.
    if (level.GetAttributeOr(Names().needGlyph, 0) != 0 && glyphs == Counter(game, SCRIPT_COUNTER_GLYPHS))
        blocked = true;
    // until_glyph looks at the total of glyphs, need_glyph just at whether it changed since the
    // start; either one holds the level back however often it has been played.
    if (glyphs < level.GetAttributeOr(Names().untilGlyph, 0))
        blocked = true;
    int& plays = Counter(game, SCRIPT_COUNTER_PLAYS);
    plays = SaturatingSum(plays, 1);
    // With repeat_count 3 the plays go 1, 2, 3 and the third moves on; 0 and 1 both move on after
    // one play. Plays made while blocked still count, so they need not be repeated once the block
    // lifts.
    if (plays >= level.GetAttributeOr(Names().repeatCount, 0) && !blocked) {
        ++levelIndex;
        plays = 0;
        Counter(game, SCRIPT_COUNTER_STARTS) = 0;
    }
}

// Draws one level by weight. Weights of 0 or below are never chosen; null when no level has a weight.
sScriptLevel* DrawWeightedLevel(const sScript& script)
{
    int total = 0;
    sScriptLevel* chosen = nullptr;
    for (const auto& level : script.levels) {
        const int weight = std::max(level->GetAttributeOr(Names().chances, 1), 0);
        total = SaturatingSum(total, weight);
        const int r = RandomIndex(NextRulesRandom(), total);
        // One pass, in which each level replaces the earlier choice with a chance of its weight in
        // the total so far. Weights 1 and 3: the first is taken at total 1; at total 4, r runs
        // from 0 to 3 and 0, 1 or 2 take the second, which leaves the first 1 chance in 4.
        if (weight > 0 && r + 1 <= weight)
            chosen = level.get();
    }
    return chosen;
}

// Gives the variant when the named script is loaded, null when it cannot be. Each variant object
// holds one script, so loading another name replaces it, while a failed load keeps the old script
// and its name.
IZarunGameVariant* LoadScript(const char* name, const char* rootName, cScriptVariant& variant)
{
    sScript& script = variant.Script();
    if (name == nullptr)
        return nullptr;
    name = InternName(name);
    if (name == script.name)
        return &variant;
    // Tested before the path is built, so a name cannot bring in a separator or dots that lead out
    // of the Scripts directory.
    if (!IsValidScriptName(name)) {
        LOG_ERROR_F("\"%s\" is not a script name\n", name);
        return nullptr;
    }
    char path[1024];
    std::snprintf(path, sizeof path, ".\\Scripts\\%s.xml", name);
    if (script.Load(path, rootName) < 0)
        return nullptr;
    // Set after Load, whose assignment replaces the whole record, name included.
    script.name = name;
    return &variant;
}
} // namespace

// --- records ---

sScriptLevel::sScriptLevel()
{
    ClearOverrideRecord(overrides);
    for (auto word : kOverridableMapWords)
        mapOverrides.*word = -1;
    mapOverrides.difficulty = -1;
    mapOverrides.reserved7 = -1;
    mapOverrides.advisors = -1;
    mapOverrides.reserved11 = -1;
    mapOverrides.reserved17 = -1;
}

bool sScriptLevel::GetAttribute(const char* name, int* value) const
{
    const char* key = InternName(name);
    if (key == nullptr || !attributes.Contains(key))
        return false;
    *value = attributes.Get(key);
    return true;
}

// Tells an absent attribute from one given as 0: the fallback is for the absent one, so a chances
// of 0 stays 0 although its fallback is 1.
int sScriptLevel::GetAttributeOr(const char* name, int fallback) const
{
    int value = fallback;
    return GetAttribute(name, &value) ? value : fallback;
}

sScript::sScript()
{
    ClearOverrideRecord(overrides);
}

void sScript::Clear()
{
    title.clear();
    abstract.clear();
    messages.Clear();
    ClearOverrideRecord(overrides);
    levels.clear();
    name = nullptr;
}

int sScript::Load(const char* path, const char* rootName)
{
    // Read into a fresh record so that a failure leaves this one, which levels may point into, whole.
    sScript fresh;
    try {
        XMLParser parser;
        parser.Open(path);
        cScriptReader reader(parser, fresh);
        const int result = reader.ReadDocument(rootName);
        parser.Close();
        if (result < 0)
            return -1;
    } catch (const engine_error& error) {
        LOG_ERROR_F("Script %s not read: %s\n", path, error.what());
        return -1;
    }
    *this = std::move(fresh);
    return 0;
}

sScriptLevel* sScript::GetLevel(int index) const
{
    if (index < 0 || index >= GetLevelCount())
        return nullptr;
    // The script keeps ownership. The pointer, and text taken from it, lasts until Clear or the
    // next successful Load frees the levels.
    return levels[static_cast<std::size_t>(index)].get();
}

const std::string& sScript::GetMessage(const char* eventName) const
{
    return *messages.Lookup(eventName);
}

// --- conversions ---

std::string UnescapeNewlines(const std::string& text)
{
    std::string result;
    result.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The bound on i + 1 leaves a lone backslash at the end as it is. A backslash before
        // anything but n is kept too, so two backslashes and an n give one backslash and a
        // newline.
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
            result += '\n';
            ++i;
        } else {
            result += text[i];
        }
    }
    return result;
}

// Skips leading blanks, takes one sign and stops at the first character that is no digit: "12abc"
// gives 12, and text without digits gives 0. The pointer must not be null.
int ConvertScriptInt(const char* value)
{
    const char* p = value;
    while (std::isspace(static_cast<unsigned char>(*p)))
        ++p;
    const bool negative = *p == '-';
    if (*p == '-' || *p == '+')
        ++p;
    long long magnitude = 0;
    // Capping at 2^32 after each digit keeps the next product far from overflow, while the cap
    // still lies outside int's range, so SaturateToInt sees that the number was too large.
    for (; std::isdigit(static_cast<unsigned char>(*p)); ++p)
        magnitude = std::min<long long>(magnitude * 10 + (*p - '0'), 1LL << 32);
    return SaturateToInt(negative ? -magnitude : magnitude);
}

int ConvertScriptFlagInt(const char* value)
{
    // "yes" gives 1 by its first letter; "no" gives 0 because it has no digits. No blanks are
    // skipped before the letter, so a y after a space gives 0.
    if (*value == 'y' || *value == 'Y')
        return 1;
    return ConvertScriptInt(value);
}

// Measures the longest decimal prefix by hand and passes just that to strtod: "1.5abc" gives 1.5,
// ".5" gives 0.5, and text without a digit gives 0.
float ConvertScriptFloat(const char* value)
{
    const char* p = value;
    while (std::isspace(static_cast<unsigned char>(*p)))
        ++p;
    const char* start = p;
    auto digits = [&p] {
        const char* from = p;
        while (std::isdigit(static_cast<unsigned char>(*p)))
            ++p;
        return p != from;
    };
    if (*p == '-' || *p == '+')
        ++p;
    bool any = digits();
    if (*p == '.') {
        ++p;
        // digits() stands first so that it runs and moves p even when digits were found before the
        // point.
        any = digits() || any;
    }
    if (!any)
        return 0.0f;
    if (*p == 'e' || *p == 'E') {
        const char* mantissaEnd = p;
        ++p;
        if (*p == '-' || *p == '+')
            ++p;
        // An e without digits is no exponent: "2em" goes back to the end of the mantissa and gives
        // 2.
        if (!digits())
            p = mantissaEnd;
    }
    // Only the prefix reaches strtod, so neither hex nor "inf" can slip through.
    const std::string prefix(start, p);
    const double parsed = std::strtod(prefix.c_str(), nullptr);
    // strtod gives infinity for something like "1e999"; the clamp makes it FLT_MAX before
    // narrowing to float.
    return static_cast<float>(std::clamp<double>(parsed, -FLT_MAX, FLT_MAX));
}

bool IsValidScriptName(const char* name)
{
    if (name == nullptr || *name == '\0')
        return false;
    std::size_t length = 0;
    for (const char* p = name; *p; ++p, ++length) {
        const unsigned char c = static_cast<unsigned char>(*p);
        const bool letterOrDigit = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (!letterOrDigit && c != '_' && c != '-')
            return false;
    }
    return length <= kMaxScriptNameLength;
}

// --- loading and level parameters ---

IZarunGameVariant* LoadScriptedScenario(const char* name)
{
    return LoadScript(name, "scenario", cScriptedScenario::Get());
}

IZarunGameVariant* LoadScriptedVariantSet(const char* name)
{
    return LoadScript(name, "variant_set", cScriptedVariantSet::Get());
}

// The scenario passes its count of starts, which is 1 at a level's first start, so the message for
// repetition 1 belongs to the first start and the one for 0 serves starts without a text of their
// own. The strings are lent, not copied.
void FillScriptLevelText(const sScriptLevel& level, int repetition, sLevelText* text)
{
    text->title = level.title.c_str();
    if (HasText(level.messages, repetition))
        text->message = level.messages[static_cast<std::size_t>(repetition)].c_str();
    else if (HasText(level.messages, 0))
        text->message = level.messages[0].c_str();
    else
        text->message = MissingMessage(level);
}

void ApplyScriptLevelSettings(const sScriptLevel& level, sGameSettings& settings)
{
    settings.ApplyOverrides(level.overrides);
}

void ApplyScriptLevelMapParams(const sScriptLevel& level, sMapParams& params)
{
    // A word below 0 counts as not given; 0 is a real value, so a script can set gems to none.
    for (auto word : kOverridableMapWords)
        if (level.mapOverrides.*word >= 0)
            params.*word = level.mapOverrides.*word;
}

// --- both kinds ---

int cScriptVariant::GetTitle(const char** title, const char** abstract)
{
    *title = m_script.title.c_str();
    *abstract = m_script.abstract.c_str();
    return 0;
}

int cScriptVariant::OnNewGame(IMutableZarunGame* game, sGameSettings* settings)
{
    std::fill(std::begin(Progress(game).scriptCounters), std::end(Progress(game).scriptCounters), 0);
    settings->ApplyOverrides(m_script.overrides);
    return 0;
}

// --- the scenario ---

Variant::GameEventMap& cScriptedScenario::EventMap()
{
    // A local static because g_continueGame below passes this map to its base during static
    // initialisation, and a local static is sure to exist by then.
    static Variant::GameEventMap map;
    return map;
}

cScriptedScenario& cScriptedScenario::Get()
{
    static cScriptedScenario scenario;
    return scenario;
}

int cScriptedScenario::GetLevelText(IMutableZarunGame* game, sLevelText* text)
{
    // A scenario level can name a variant set; the set then has its own drawn level and takes the
    // text from that first, falling back on the scenario's.
    const sScriptLevel* current = CurrentScenarioLevel(game);
    const char* setName = cScriptedVariantSet::GetScript().name;
    if (current != nullptr && setName != nullptr && current->variant == setName)
        return cScriptedVariantSet::Get().GetLevelText(game, text);
    const sScriptLevel* scriptLevel = game->GetLevelState()->scriptLevel;
    if (scriptLevel == nullptr)
        return IZarunGameVariant::GetLevelText(game, text);
    FillScriptLevelText(*scriptLevel, Counter(game, SCRIPT_COUNTER_STARTS), text);
    return 0;
}

// The order is fixed: repair the counters, judge the level just played, then start the level that
// is current now. Advancing first would index the list with an unchecked counter. With an empty
// list the variant comes back unchanged.
IZarunGameVariant* cScriptedScenario::ChooseLevelVariant(IMutableZarunGame* game, IZarunGameVariant* current,
                                                         sScriptLevel** scriptLevel)
{
    if (GetScript().levels.empty())
        return current;
    NormaliseScenarioCounters(game);
    AdvanceScenarioLevel(game);
    // A bonus level counts as a play of the current level but is not one of its starts.
    if (current != nullptr)
        return current;
    // Counted after AdvanceScenarioLevel, which sets it to 0 on a move, so a new level starts at
    // 1.
    Counter(game, SCRIPT_COUNTER_STARTS) = SaturatingSum(Counter(game, SCRIPT_COUNTER_STARTS), 1);
    Counter(game, SCRIPT_COUNTER_GLYPHS) = Progress(game).glyphs;
    sScriptLevel* level = CurrentScenarioLevel(game);
    *scriptLevel = level;
    if (IZarunGameVariant* variant = FindGameVariant(level->variant))
        return variant;
    // The name may belong to a variant set, which is given null as current so that it draws, and
    // which puts its own level in *scriptLevel.
    if (IZarunGameVariant* set = LoadScriptedVariantSet(level->variant))
        return set->ChooseLevelVariant(game, nullptr, scriptLevel);
    return nullptr;
}

// Queues the script's message for the event before the handlers run. Without a portrayal the
// message is dropped, but the event is still handled.
int cScriptedScenario::HandleEvent(IMutableZarunGame* game, sGameEvent* event)
{
    const std::string& message = GetScript().GetMessage(event->name);
    if (!message.empty())
        if (IZarunGamePortrayal* portrayal = GetGamePortrayal())
            portrayal->QueueMessage(message.c_str());
    return cBaseGameVariant::HandleEvent(game, event);
}

namespace cScriptedScenario_EventMap
{
// A continued game gets the scenario's parameters again over the restored settings.
class cGameEventHandler_ContinueGame final : public Variant::cGameEventHandler
{
public:
    cGameEventHandler_ContinueGame() : cGameEventHandler("ContinueGame", cScriptedScenario::EventMap()) {}
    void Handle() override { game->GetSettings()->ApplyOverrides(cScriptedScenario::GetScript().overrides); }
};
cGameEventHandler_ContinueGame g_continueGame;
} // namespace cScriptedScenario_EventMap

// --- the variant set ---

Variant::GameEventMap& cScriptedVariantSet::EventMap()
{
    static Variant::GameEventMap map;
    return map;
}

cScriptedVariantSet& cScriptedVariantSet::Get()
{
    static cScriptedVariantSet set;
    return set;
}

int cScriptedVariantSet::GetLevelText(IMutableZarunGame* game, sLevelText* text)
{
    const sScriptLevel* level = game->GetLevelState()->scriptLevel;
    if (level == nullptr)
        return IZarunGameVariant::GetLevelText(game, text);
    // The set may serve a level of the game's scenario, whose texts stand in for missing ones.
    const char* scenarioName = cScriptedScenario::GetScript().name;
    // Stays null unless the loaded scenario is the one being played, so a scenario left loaded
    // from a former game does not lend its texts.
    const sScriptLevel* outer = nullptr;
    if (scenarioName != nullptr && game->GetGameVariantName() == scenarioName)
        outer = CurrentScenarioLevel(game);

    text->title = level->title.c_str();
    if (level->title.empty() && outer != nullptr)
        text->title = outer->title.c_str();

    const int n = Counter(game, SCRIPT_COUNTER_STARTS);
    // Stands in for the scenario's messages when there is no scenario level. HasText is false for
    // it at any index, so no pointer into this local leaves the function.
    const std::vector<std::string> none;
    const std::vector<std::string>& outerMessages = outer ? outer->messages : none;
    // Tried in this order: text for this very start, the set's before the scenario's, and then the
    // general texts. At n = 2, a scenario text for 2 comes before the set's text for 0.
    const std::pair<const std::vector<std::string>*, int> candidates[] = {
        {&level->messages, n}, {&outerMessages, n}, {&level->messages, 0}, {&outerMessages, 0}};
    text->message = MissingMessage(*level);
    for (const auto& [messages, index] : candidates) {
        if (HasText(*messages, index)) {
            text->message = (*messages)[static_cast<std::size_t>(index)].c_str();
            break;
        }
    }
    return 0;
}

IZarunGameVariant* cScriptedVariantSet::ChooseLevelVariant(IMutableZarunGame* game, IZarunGameVariant* current,
                                                           sScriptLevel** scriptLevel)
{
    const sScript& script = GetScript();
    if (script.levels.empty() || current != nullptr)
        return current;
    sScriptLevel* chosen = DrawWeightedLevel(script);
    if (chosen == nullptr)
        return current;
    // Under a scenario the start has already been counted by the scenario; counting it here too
    // would skip a message.
    if (script.name != nullptr && game->GetGameVariantName() == script.name)
        Counter(game, SCRIPT_COUNTER_STARTS) = SaturatingSum(Counter(game, SCRIPT_COUNTER_STARTS), 1);
    *scriptLevel = chosen;
    return FindGameVariant(chosen->variant);
}

namespace cScriptedVariantSet_EventMap
{
// The set's parameters are in the saved settings already.
class cGameEventHandler_ContinueGame final : public Variant::cGameEventHandler
{
public:
    cGameEventHandler_ContinueGame() : cGameEventHandler("ContinueGame", cScriptedVariantSet::EventMap()) {}
    void Handle() override {}
};
cGameEventHandler_ContinueGame g_continueGame;
} // namespace cScriptedVariantSet_EventMap
