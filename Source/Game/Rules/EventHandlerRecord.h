#pragma once
// A static registration of one reader's handler for one game event: the statistics, the portrayal and the
// tutorial each keep a table of these, filed by the interned event name.

struct sGameEvent;

struct sEventHandlerRecord
{
    // What the result means is the reader's own; the statistics ignore it.
    int (*handler)(const sGameEvent* event);
    const char* eventName;  // interned
};
