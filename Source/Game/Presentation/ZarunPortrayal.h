#pragma once
// What the portrayal hands to the objects: every game event its handlers do not consume, as an object
// message.

#include <cstdint>

#include "Objects/Object.h"

struct sGameEventMessage : sObjectMessage
{
    const char* name = nullptr;  // the event's interned name
    std::int32_t x = -1;
    std::int32_t y = -1;
    std::int32_t amount = 0;
    std::int32_t value = 0;
};

// The interned message type "ZarunGameEvent".
const char* GetZarunGameEventType();
