#pragma once

#include "kvhiscore/Blowfish.h"
#include "kvhiscore/HiscoreState.h"
#include "kvhiscore/RefString.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// The local file "hiscore.dat": a text document with the remembered users and the local
// tables, enciphered with the game's key and closed by an enciphered check block.

extern const char kHiscoreFileName[];
extern const char kServerOverrideFileName[];
const int kMaximumLocalRows = 500;

// Byte i of the data XOR-ed into byte i mod 4 of a little-endian word.
uint32_t XorFold32(const unsigned char* data, size_t length);

// 32 lower-case hexadecimal digits: four random 32-bit words in memory order.
TRefString NewGuidString();

// The whole file for a document (its terminating zero is enciphered with it).
std::vector<unsigned char> EncipherHiscoreFile(const TBlowfish& cipher, const char* document);
// The document of a file, or false when the file is too short or fails its check.
bool DecipherHiscoreFile(const TBlowfish& cipher, const std::vector<unsigned char>& file, TRefString* document);

// The plain document: the declaration, the users by player name, the tables by game mode.
TRefString BuildHiscoreDocument(TStringMap& rememberedUsers, TStringMap& localTables);

// Puts a new row into a table in descending score order, keeping at most 500 rows.
void InsertLocalScore(TScoreTable& table, const TScoreRow& row);

// The first line of the override file in the folder, without its line end and at most 511
// characters; false when there is no such file.
bool ReadServerOverride(const char* folder, TRefString* address);

// Writes the file through a temporary file in the same folder; false leaves the old file.
bool WriteFileReplacing(const char* path, const std::vector<unsigned char>& bytes);
bool ReadWholeFile(const char* path, std::vector<unsigned char>* bytes);
