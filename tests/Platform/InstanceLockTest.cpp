/*
 * Checks the lock that keeps a second copy of the program from running, and the request by which a
 * later copy brings up the first one's window. The fixture points XDG_RUNTIME_DIR at a private
 * temporary folder for each test, so locks never meet those of a real session. Both "copies" live
 * in this one process, as separate lock objects.
 */
#include "Platform/InstanceLock.h"

#include "Platform/EventSource.h"
#include "Platform/WindowSystem.h"
#include "common/TempFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <string>

using namespace Platform;

namespace
{
class InstanceLockTest : public testing::Test
{
protected:
    void SetUp() override
    {
        const char* old = std::getenv("XDG_RUNTIME_DIR");
        // The value is copied because the later setenv may invalidate the pointer from getenv. The
        // flag tells an unset variable from an empty one, so TearDown can restore either.
        m_oldRuntime = old ? old : "";
        m_hadRuntime = old != nullptr;
        ::chmod(folder.Path().c_str(), 0700);
        setenv("XDG_RUNTIME_DIR", folder.Path().c_str(), 1);
    }
    void TearDown() override
    {
        if (m_hadRuntime)
            setenv("XDG_RUNTIME_DIR", m_oldRuntime.c_str(), 1);
        else
            unsetenv("XDG_RUNTIME_DIR");
    }
    cTempFolder folder;

private:
    std::string m_oldRuntime;
    bool m_hadRuntime = false;
};

TEST_F(InstanceLockTest, OnlyOneCopyHoldsTheLockUntilItIsReleased)
{
    cInstanceLock first, second;
    EXPECT_TRUE(first.Acquire("Zarun"));
    EXPECT_TRUE(first.IsHeld());
    EXPECT_FALSE(second.Acquire("Zarun"));
    EXPECT_FALSE(second.IsHeld());
    cInstanceLock other;
    EXPECT_TRUE(other.Acquire("Another"));  // each name has its own lock
    first.Release();
    EXPECT_TRUE(second.Acquire("Zarun"));
}

TEST_F(InstanceLockTest, NamesCannotLeaveTheFolder)
{
    // Joined to the folder unchanged, this name would point to "escape" beside it.
    cInstanceLock lock;
    EXPECT_TRUE(lock.Acquire("../escape/x"));
    EXPECT_TRUE(lock.IsHeld());
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path()))
        EXPECT_EQ(entry.path().parent_path(), folder.Path());
    EXPECT_FALSE(std::filesystem::exists(folder.Path().parent_path() / "escape"));
}

TEST_F(InstanceLockTest, AFolderOthersCanReadIsNotUsed)
{
    ::chmod(folder.Path().c_str(), 0755);
    EXPECT_TRUE(GetInstanceFolder().empty());
    cInstanceLock lock;
    // A true result therefore does not prove ownership; only IsHeld does.
    EXPECT_TRUE(lock.Acquire("Zarun"));  // the program still runs, unguarded
    EXPECT_FALSE(lock.IsHeld());
}

LRESULT PlainProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProc(window, message, wParam, lParam);
}

TEST_F(InstanceLockTest, ALaterCopyAsksTheFirstToShowItsWindow)
{
    cInstanceLock first;
    ASSERT_TRUE(first.Acquire("Zarun"));
    ASSERT_TRUE(RegisterWindowClass({"Zarun", PlainProcedure}));
    HWND window = CreateWindow("Zarun", "Zarun", WS_CAPTION, 0, 0, 200, 100);
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(IsWindowVisible(window));

    EXPECT_TRUE(AskFirstInstanceToShowWindow("Zarun", "Zarun"));
    MSG message;
    cScriptedEventSource noInput;
    SetEventSource(&noInput);
    // The loop dispatches nothing, so showing the window cannot depend on the caller passing a
    // message on. The event source is a local object and is unset before it goes away.
    while (PeekMessage(&message, true)) {
    }
    SetEventSource(nullptr);
    EXPECT_TRUE(IsWindowVisible(window));
    DestroyWindow(window);

    first.Release();
    EXPECT_FALSE(AskFirstInstanceToShowWindow("Zarun", "Zarun"));  // no one listens any more
}
}
