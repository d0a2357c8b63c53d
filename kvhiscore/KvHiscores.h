#pragma once

// The high-score client: local score tables per game mode, the score server's categories
// and global scores, submitting the best local score and remembered accounts.
// Server requests run on worker threads and are polled; no member blocks, throws or shows
// anything. Text results are copied into the caller's buffers, cut to fit and terminated.

#define KVHISCORE_API __attribute__((visibility("default")))

struct THiscoreState;

class KVHISCORE_API TKvHiscores
{
public:
    enum EProperty
    {
        PROPERTY_LANGUAGE = 0,
        PROPERTY_PLAYER_NAME = 1,
        PROPERTY_GAME_MODE = 2,
    };

    enum EStatus
    {
        STATUS_DONE = 0,
        STATUS_PENDING = 1,
        STATUS_FAILED = 2,
    };

    enum EUserScore
    {
        USER_SCORE_ELIGIBLE = 0,
        USER_SCORE_GLOBAL = 1,
    };

    // Any argument may be null. The key is base64 text shared with the score server.
    TKvHiscores(const char* gameId, const char* key, const char* gameVersion) noexcept;
    ~TKvHiscores();

    // Copies would share and then both free the private state.
    TKvHiscores(const TKvHiscores&) = delete;
    TKvHiscores& operator=(const TKvHiscores&) = delete;

    void SetProperty(EProperty property, const char* value) noexcept;

    void RequestCategoryInformation() noexcept;
    int GetCategoryCount() noexcept;
    bool GetCategoryName(int index, char* buffer, int length) noexcept;
    void RequestScores(int categoryIndex) noexcept;
    EStatus GetServerRequestStatus(char* message, int length, bool* gotScore) noexcept;

    int GetScoreCount(bool local) noexcept;
    bool GetScore(bool local, int index, int* rank, char* name, int nameLength, bool* flag, int* score,
                  char* data, int dataLength) noexcept;
    bool GetUserBestScore(EUserScore which, int* score, int* rank, char* data, int length) noexcept;

    bool SubmitScore(const char* name, const char* password, bool remember) noexcept;
    void LogScore(int score, const char* gameData) noexcept;
    void ClearScores() noexcept;
    bool GetRememberedUserInfo(char* name, int nameLength, char* password, int passwordLength) noexcept;

    // Returns 0, or the size the text needs (terminator included) when out is too small.
    int EncryptData(const void* data, int length, char* out, int outLength) noexcept;
    // Returns 0, or the number of bytes the data needs when out is too small.
    int DecryptData(const char* text, void* out, int outLength) noexcept;

private:
    TKvHiscores() = delete;

    void SavePreferences();
    void LoadPreferences();
    void ParseRememberedUserPreferences(const char* document);
    void ParseSavedLocalScores(const char* document);
    bool GetUserEligibleScore(int* score, int* rank, char* data, int length);
    bool GetUserGlobalScore(int* score, int* rank, char* data, int length);
    bool ParseReturnForErrors(const char* reply);
    bool ParseScoreData(const char* reply);
    bool ParseCategoryData(const char* reply);
    void DeleteCurrentHiscores();
    void DeleteCurrentHiscoreCategories();

    THiscoreState* m_state;
};
