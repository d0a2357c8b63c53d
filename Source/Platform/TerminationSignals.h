#pragma once
// Logout, shutdown and kill requests: SIGTERM, SIGINT and SIGHUP. The handler only notes the request; the
// program's loop takes it and ends the way its own quit does, so that nothing the user has is lost.

namespace Platform
{
// Installs the handlers (and keeps SDL from turning these signals into quit events of its own). Call
// before any SDL subsystem starts.
void InstallTerminationSignals();
bool IsTerminationRequested();
// True once per request.
bool TakeTerminationRequest();
}
