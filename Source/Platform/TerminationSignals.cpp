/*
 * Records termination signals in one atomic flag for the program to poll, so the signal handler
 * itself does no real work.
 */
#include "Platform/TerminationSignals.h"

#include <SDL.h>

#include <atomic>
#include <csignal>

namespace Platform
{
namespace
{
std::atomic<bool> g_requested{false};
static_assert(std::atomic<bool>::is_always_lock_free, "the signal handler may only touch a lock-free flag");

extern "C" void NoteTerminationRequest(int) { g_requested.store(true); }
}

void InstallTerminationSignals()
{
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    struct sigaction action{};
    action.sa_handler = NoteTerminationRequest;
    sigemptyset(&action.sa_mask);
    // System calls that can be restarted resume after the signal instead of failing with EINTR.
    action.sa_flags = SA_RESTART;
    for (const int signal : {SIGTERM, SIGINT, SIGHUP})
        sigaction(signal, &action, nullptr);
}

bool IsTerminationRequested() { return g_requested.load(); }

// Reads and clears in one step, so a signal arriving in between is not lost. Several signals
// before a take count as one request.
bool TakeTerminationRequest() { return g_requested.exchange(false); }
}
