#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

// A fresh folder, removed with everything in it.
class TTempFolder
{
public:
    TTempFolder();
    ~TTempFolder();
    TTempFolder(const TTempFolder&) = delete;
    TTempFolder& operator=(const TTempFolder&) = delete;

    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
};

// The loopback score server of tools/scoreserver, started for one test and stopped after it.
class TScoreServer
{
public:
    TScoreServer();
    ~TScoreServer();
    TScoreServer(const TScoreServer&) = delete;
    TScoreServer& operator=(const TScoreServer&) = delete;

    std::string Address(const std::string& path = "/hiscore") const;
    // Replies from now on; mode "reply", "truncate", "endless" or "stall".
    void Reply(const std::string& body, const std::string& mode = "reply");
    // Request targets (path and query), oldest first.
    std::vector<std::string> Requests() const;
    std::vector<std::string> Agents() const;
    bool WaitForRequests(size_t count) const;

private:
    void WriteControl(const std::string& name, const std::string& text);

    TTempFolder m_control;
    pid_t m_pid = -1;
    int m_port = 0;
};

// An address on which nothing listens.
std::string UnreachableAddress();

// Polls until the condition holds or thirty seconds have passed (a loaded machine under a sanitizer is slow); false then.
bool WaitUntil(const std::function<bool()>& condition);

std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& bytes);
