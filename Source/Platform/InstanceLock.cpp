/*
 * Keeps one running copy per name through a file lock, and lets later copies reach the first over
 * a Unix socket. The lock decides who is first; the socket only carries a one-line request naming
 * a window class. The holder must call the serving function regularly, since requests are accepted
 * and answered only there. Lock and socket file names come from the same cleaned name, so both
 * sides must pass the same one.
 */
#include "Platform/InstanceLock.h"

#include "Platform/Clock.h"
#include "Platform/WindowSystem.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace fs = std::filesystem;

namespace Platform
{
namespace
{
constexpr const char kShowRequest[] = "show ";
// Bounds the whole request, prefix and newline included.
constexpr std::size_t kMaxRequest = 256;

int g_servingFd = -1;  // the listening socket of the lock this process holds

// Letters, digits and ". _ -" are kept; anything else could leave the folder.
std::string SafeFileName(const std::string& name)
{
    // "my app/1" becomes "my_app_1". Names that differ only in replaced characters share one lock.
    std::string safe;
    for (char c : name) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                           c == '_' || c == '-';
        safe.push_back(plain ? c : '_');
    }
    if (safe.empty() || safe == "." || safe == "..")
        safe = "_" + safe;
    return safe;
}

bool IsPrivateFolder(const fs::path& folder)
{
    // lstat does not follow a symbolic link, so a link in the folder's place is rejected. The
    // folder must belong to this user and grant nothing to others: mode 0755 leaves 0055 under the
    // mask and fails.
    struct stat info{};
    return ::lstat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::getuid() &&
           (info.st_mode & 0077) == 0;
}

bool MakeAddress(const fs::path& path, sockaddr_un* address)
{
    const std::string text = path.string();
    // The path must fit with its terminating zero; a longer one is refused rather than cut, since
    // a cut path would name another file.
    if (text.size() >= sizeof address->sun_path)
        return false;
    std::memset(address, 0, sizeof *address);
    address->sun_family = AF_UNIX;
    std::memcpy(address->sun_path, text.c_str(), text.size() + 1);
    return true;
}

int Listen(const fs::path& path)
{
    sockaddr_un address;
    if (!MakeAddress(path, &address))
        return -1;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    ::unlink(path.c_str());  // left behind by a copy that ended without cleaning up; we hold the lock now
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, 4) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

fs::path SocketPath(const std::string& name) { return GetInstanceFolder() / (SafeFileName(name) + ".socket"); }

void AnswerRequest(int client)
{
    // Each receive waits at most 200 ms, so a client that connects and stays silent does not hold
    // up the caller for good.
    timeval timeout{0, 200000};
    ::setsockopt(client, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    char buffer[kMaxRequest + 1];
    std::size_t length = 0;
    while (length < kMaxRequest) {
        const ssize_t got = ::recv(client, buffer + length, kMaxRequest - length, 0);
        if (got <= 0)
            break;
        // A stream may deliver the request in pieces, so reading goes on until a newline, the size
        // limit, a timeout or the end of the connection.
        length += static_cast<std::size_t>(got);
        if (std::memchr(buffer, '\n', length))
            break;
    }
    const std::string request(buffer, length);
    const std::size_t end = request.find('\n');
    // A request without its newline is incomplete and is dropped, as is one with another prefix.
    if (end == std::string::npos || request.compare(0, sizeof kShowRequest - 1, kShowRequest) != 0)
        return;
    const std::string className = request.substr(sizeof kShowRequest - 1, end - (sizeof kShowRequest - 1));
    if (HWND window = FindWindow(className)) {
        ShowWindow(window, SW_RESTORE);
        SetForegroundWindow(window);
    }
}
}

fs::path GetInstanceFolder()
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    // Only an absolute path is accepted from the environment; otherwise the user id keeps the
    // fallback folders of different users apart.
    fs::path folder = runtime && runtime[0] == '/' ? fs::path(runtime)
                                                   : fs::path("/tmp") / ("zarun-" + std::to_string(::getuid()));
    ::mkdir(folder.c_str(), 0700);
    // The result of mkdir is not needed: an existing folder is fine, and this check decides
    // whether it can be used.
    return IsPrivateFolder(folder) ? folder : fs::path();
}

bool cInstanceLock::Acquire(const std::string& name)
{
    // A lock held from an earlier call is given up first, even when the new one then turns out to
    // be taken.
    Release();
    const fs::path folder = GetInstanceFolder();
    if (folder.empty())
        return true;
    const fs::path lockPath = folder / (SafeFileName(name) + ".lock");
    const int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return true;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Read before close, which may change errno. Only a lock held elsewhere means another copy
        // is running; other failures let the program start without the lock.
        const bool taken = errno == EWOULDBLOCK;
        ::close(fd);
        return !taken;
    }
    m_lockFd = fd;
    m_socketPath = SocketPath(name);
    // May be -1. The lock is still held then, but later copies cannot reach this one.
    m_listenFd = Listen(m_socketPath);
    g_servingFd = m_listenFd;
    return true;
}

void cInstanceLock::Release()
{
    // The socket is removed while the lock is still held. After the lock ends, a new copy could
    // bind the same path, and this unlink would delete its socket.
    if (m_listenFd >= 0) {
        // Another lock object may have taken over serving since; its socket is left in place.
        if (g_servingFd == m_listenFd)
            g_servingFd = -1;
        ::close(m_listenFd);
        ::unlink(m_socketPath.c_str());
        m_listenFd = -1;
    }
    if (m_lockFd >= 0) {
        ::close(m_lockFd);  // closing ends the lock
        m_lockFd = -1;
    }
}

bool AskFirstInstanceToShowWindow(const std::string& name, const std::string& className)
{
    sockaddr_un address;
    if (className.size() > kMaxRequest - sizeof kShowRequest || !MakeAddress(SocketPath(name), &address))
        return false;
    // The first copy takes the lock a moment before it listens: try for about half a second.
    for (int attempt = 0; attempt < 10; ++attempt) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0)
            return false;
        if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
            // The prefix takes 5 characters and the newline 1, so the longest class name let
            // through above, 250 characters, makes exactly the 256 the receiver reads.
            const std::string request = kShowRequest + className + "\n";
            // MSG_NOSIGNAL turns a closed connection into a failed send instead of a SIGPIPE that
            // would end the program.
            const bool sent = ::send(fd, request.data(), request.size(), MSG_NOSIGNAL) ==
                              static_cast<ssize_t>(request.size());
            ::close(fd);
            return sent;
        }
        ::close(fd);
        SleepMs(50);
    }
    return false;
}

void ServeInstanceRequests()
{
    if (g_servingFd < 0)
        return;
    for (;;) {
        // The listening socket does not block, so this returns at once with an error when no
        // client waits, which ends the loop.
        const int client = ::accept4(g_servingFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0)
            return;
        AnswerRequest(client);
        ::close(client);
    }
}
}
