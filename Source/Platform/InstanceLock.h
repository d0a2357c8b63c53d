#pragma once
// One running copy per user: the first copy holds a lock file and listens on a local socket beside it;
// a later copy finds the lock taken and asks the first, over the socket, to restore and raise its window.
// Both live in the user's runtime folder ($XDG_RUNTIME_DIR, else a private folder under /tmp).

#include <filesystem>
#include <string>

namespace Platform
{
class cInstanceLock
{
public:
    cInstanceLock() = default;
    ~cInstanceLock() { Release(); }
    cInstanceLock(const cInstanceLock&) = delete;
    cInstanceLock& operator=(const cInstanceLock&) = delete;

    // True when no other copy holds the lock of that name: this one then holds it and serves the requests of
    // later copies. A lock that cannot be made at all (no usable folder) does not keep the program from
    // running: true, without holding anything.
    bool Acquire(const std::string& name);
    void Release();
    bool IsHeld() const { return m_lockFd >= 0; }

private:
    int m_lockFd = -1;
    int m_listenFd = -1;
    std::filesystem::path m_socketPath;
};

// Asks the copy holding the lock of that name to restore and raise its window of the given class.
// False when it could not be reached.
bool AskFirstInstanceToShowWindow(const std::string& name, const std::string& className);

// Answers waiting requests of later copies; the message queue calls it whenever it looks for input.
void ServeInstanceRequests();

// The folder holding the lock files, created private to the user; empty when none can be made.
std::filesystem::path GetInstanceFolder();
}
