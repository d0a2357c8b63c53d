#pragma once

#include "kvhiscore/Blowfish.h"
#include "kvhiscore/HttpRequest.h"
#include "kvhiscore/RefString.h"
#include "kvhiscore/StringMap.h"

#include <cstdint>
#include <vector>

enum HiscoreRequestKind
{
    REQUEST_NONE = -1,
    REQUEST_SUBMIT = 0,
    REQUEST_SCORES = 1,
    REQUEST_CATEGORIES = 2,
};

struct TScoreRow
{
    int32_t rank = 0;
    int32_t score = 0;
    TRefString name;
    TRefString gameData;
    TRefString version;
    // Local rows: the row is in use. Global rows: the server marked it anonymous.
    uint8_t flag = 0;
    // Local rows: sent and accepted.
    uint8_t submitted = 0;
    TRefString guid;
};

// Rows in descending score order.
struct TScoreTable
{
    TRefString name;
    std::vector<TScoreRow> rows;
};

struct TRememberedUser
{
    TRefString playerName;
    TRefString accountName;
    TRefString password;
};

struct TCategory
{
    TRefString tableId;
    TRefString displayName;
};

// The private state behind a TKvHiscores object.
struct THiscoreState
{
    THiscoreState();
    THiscoreState(const THiscoreState&) = delete;
    THiscoreState& operator=(const THiscoreState&) = delete;

    TRefString gameId;
    TRefString language;
    TRefString gameVersion;
    TRefString playerName;
    TRefString gameMode;
    int32_t requestKind = REQUEST_NONE;
    THttpRequest request;
    std::vector<TCategory> categories;
    TBlowfish cipher;
    TRefString serverAddress;
    // The server's message of the last failed request.
    TRefString errorText;
    TRefString lastReply;
    // Ends with a path separator; empty when the user has no data folder.
    TRefString localFolder;
    // The account of the last submit made with a password.
    TRefString accountName;
    TScoreTable globalScores;
    // Index in the global list of the row the server marked as the player's, -1 for none.
    int32_t ownRow = -1;
    // Game mode -> TScoreTable.
    TStringMap localTables;
    // Player name -> TRememberedUser.
    TStringMap rememberedUsers;
    // The game mode whose table the submit in progress was taken from. The table itself may
    // be replaced or cleared while the request runs.
    TRefString submitMode;

    TScoreTable* FindLocalTable(const char* mode) const;
    TScoreTable* CurrentLocalTable() const;
    TRememberedUser* FindRememberedUser(const char* player) const;
};

// A decimal number as the library's files and replies write it: optional white space and
// sign, then digits up to the first other character; 0 without digits. Values beyond the
// 32-bit range are held at its ends.
int32_t ParseDecimal(const char* text);

// Copies at most length - 1 characters and terminates the buffer at index length - 1; a
// null buffer or a length below 1 receives nothing.
void CopyText(char* buffer, int length, const char* text);
