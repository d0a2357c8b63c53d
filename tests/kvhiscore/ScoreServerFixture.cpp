/*
 * Starts a Python score server as a child process and steers it through files in a temporary
 * folder. The constructor learns the port from the child's standard output, so addresses are
 * usable only once it has returned with a positive port. Reply writes control files into the
 * folder, while Requests and Agents reread log files from it, with no other channel between the
 * two processes. The free functions supply polling, whole-file access and an address without a
 * listener.
 */
#include "kvhiscore/ScoreServerFixture.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

namespace {

const auto kPatience = std::chrono::seconds(30);

std::string ServerScript()
{
    // Built from this source file's own path, so the source tree must be present when the tests
    // run: tests/kvhiscore/../../tools becomes tools.
    return (std::filesystem::path(__FILE__).parent_path() / "../../tools/scoreserver/scoreserver.py").lexically_normal();
}

std::vector<std::string> ReadLines(const std::string& path)
{
    std::vector<std::string> lines;
    std::ifstream file(path);
    for (std::string line; std::getline(file, line);)
        lines.push_back(line);
    return lines;
}

// The first line the server prints is its port.
int ReadPort(int descriptor)
{
    std::string line;
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    // Waits in slices of 100 ms so that the deadline is checked again even when the child stays
    // silent; a plain read could block forever.
    while (line.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
        pollfd ready{descriptor, POLLIN, 0};
        if (poll(&ready, 1, 100) <= 0)
            continue;
        char chunk[64];
        const ssize_t count = read(descriptor, chunk, sizeof(chunk));
        // End of file means that the child closed its output, usually by exiting, so there is no
        // point in waiting out the deadline.
        if (count <= 0)
            break;
        line.append(chunk, count);
    }
    // Parsing stops at the newline; an empty line gives 0, which the constructor reports as a
    // failed start.
    return std::atoi(line.c_str());
}

} // namespace

TTempFolder::TTempFolder()
{
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && base[0] ? base : "/tmp") + "/kvhiscore-test-XXXXXX";
    // mkdtemp replaces the X's in place, so the pattern now holds the real name. On failure m_path
    // stays empty and the destructor removes nothing.
    if (mkdtemp(pattern.data()))
        m_path = pattern;
    EXPECT_FALSE(m_path.empty()) << "no temporary folder";
}

TTempFolder::~TTempFolder()
{
    std::error_code ignored;
    if (!m_path.empty())
        std::filesystem::remove_all(m_path, ignored);
}

TScoreServer::TScoreServer()
{
    int output[2];
    if (pipe(output) != 0) {
        ADD_FAILURE() << "no pipe for the score server";
        return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, output[0]);
    const std::string script = ServerScript();
    const std::string control = m_control.Path();
    char* arguments[] = {const_cast<char*>("python3"), const_cast<char*>(script.c_str()),
                         const_cast<char*>(control.c_str()), nullptr};
    const int spawned = posix_spawnp(&m_pid, "python3", &actions, nullptr, arguments, environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent must drop its copy of the write end, or ReadPort would never see end of file when
    // the child dies early.
    close(output[1]);
    // The pid is unspecified after a failed spawn; -1 keeps the destructor from signalling some
    // other process.
    if (spawned != 0)
        m_pid = -1;
    else
        m_port = ReadPort(output[0]);
    close(output[0]);
    EXPECT_GT(m_port, 0) << "the score server " << script << " did not start";
}

TScoreServer::~TScoreServer()
{
    if (m_pid > 0) {
        kill(m_pid, SIGTERM);
        // Reaps the child, and makes sure that it is gone before m_control, destroyed after this
        // body, deletes the folder.
        waitpid(m_pid, nullptr, 0);
    }
}

std::string TScoreServer::Address(const std::string& path) const
{
    return "http://127.0.0.1:" + std::to_string(m_port) + path;
}

void TScoreServer::Reply(const std::string& body, const std::string& mode)
{
    // The body goes first, so a new mode is never in place before the body that belongs to it.
    WriteControl("reply", body);
    WriteControl("mode", mode);
}

std::vector<std::string> TScoreServer::Requests() const
{
    return ReadLines(m_control.Path() + "/requests.log");
}

std::vector<std::string> TScoreServer::Agents() const
{
    return ReadLines(m_control.Path() + "/agents.log");
}

bool TScoreServer::WaitForRequests(size_t count) const
{
    // Compares with the whole log, so count is a total and not the number of requests since the
    // last Reply.
    return WaitUntil([&] { return Requests().size() >= count; });
}

// Through a rename, so that the server never reads half a file.
void TScoreServer::WriteControl(const std::string& name, const std::string& text)
{
    const std::string path = m_control.Path() + "/" + name;
    WriteFile(path + ".new", text);
    std::filesystem::rename(path + ".new", path);
}

std::string UnreachableAddress()
{
    // A port that was just free: bound, read and released again.
    const int probe = socket(AF_INET, SOCK_STREAM, 0);
    // The port stays zero, which lets the system pick a free one; getsockname then tells which.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof(address);
    bind(probe, reinterpret_cast<sockaddr*>(&address), size);
    getsockname(probe, reinterpret_cast<sockaddr*>(&address), &size);
    close(probe);
    return "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/hiscore";
}

bool WaitUntil(const std::function<bool()>& condition)
{
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    // The condition is tested before the clock, so it runs at least once.
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

std::string ReadFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream bytes;
    // A missing file and an empty one both yield an empty string.
    bytes << file.rdbuf();
    return bytes.str();
}

void WriteFile(const std::string& path, const std::string& bytes)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << bytes;
}
