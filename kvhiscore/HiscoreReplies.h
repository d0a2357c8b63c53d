#pragma once

#include "kvhiscore/HiscoreState.h"

class TXmlElement;

// The score server's replies, read into the library's state.

// The named child of the reply's "hiscore" element, read into the document; null when
// either is missing.
TXmlElement* FindReplyElement(TXmlElement& document, const char* reply, const char* name);

// False when the reply has no "hiscore" element, or it holds a "message" (then kept as the
// error text) or a "protocolError".
bool ReadReplyErrors(THiscoreState& state, const char* reply);

// Append the reply's categories, or its global scores and the player's own row, to those
// held; false as above or when the list is missing.
bool ReadCategoryReply(THiscoreState& state, const char* reply);
bool ReadScoreReply(THiscoreState& state, const char* reply);
