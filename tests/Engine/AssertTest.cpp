/*
 * Checks the failed-assert box and what each answer leads to. Answer replaces the real message box
 * with a handler that keeps the request and returns a fixed reply, so no test waits for a user.
 */
#include "Engine/Assert.h"

#include "Platform/MessageBox.h"

#include <gtest/gtest.h>

namespace
{
class AssertTest : public testing::Test
{
protected:
    void Answer(Platform::MessageBoxAnswer answer)
    {
        Platform::SetMessageBoxHandler([this, answer](const Platform::sMessageBoxRequest& request) {
            shown = request;
            return answer;
        });
    }
    // The handler is global and captures this fixture, so it must be removed before the fixture is
    // destroyed.
    void TearDown() override { Platform::SetMessageBoxHandler(nullptr); }
    Platform::sMessageBoxRequest shown;
};

TEST_F(AssertTest, BoxTextAndAnswers)
{
    Answer(Platform::MessageBoxAnswer::Ignore);
    // Ignore returns false and lets the program go on; Retry returns true, asking the caller to
    // break into the debugger.
    EXPECT_FALSE(AssertFailed(".\\Source\\Engine\\Window", 42, "count > 0"));
    EXPECT_EQ(shown.caption, "Pelorant 2DEngine Library");
    EXPECT_EQ(shown.text,
              "Assert Failed!\n\nFile:\t.\\Source\\Engine\\Window\nLine:\t42\nCode:\tASSERT(count > 0);\n\n"
              "(Press Retry to debug the application)");
    EXPECT_EQ(shown.buttons, Platform::MessageBoxButtons::AbortRetryIgnore);
    Answer(Platform::MessageBoxAnswer::Retry);
    EXPECT_TRUE(AssertFailed("f", 1, "x"));
}

TEST_F(AssertTest, TheBoxNamesTheUnitOfTheFailedAssert)
{
    Answer(Platform::MessageBoxAnswer::Ignore);
    const int count = 0;
    ENGINE_ASSERT(count > 0);
    EXPECT_NE(shown.text.find("File:\t.\\AssertTest\n"), std::string::npos) << shown.text;
}

TEST_F(AssertTest, AbortEndsTheProcessWithCode3)
{
    // The threadsafe style runs the death test in a freshly started process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            Answer(Platform::MessageBoxAnswer::Abort);
            AssertFailed("f", 1, "x");
        },
        testing::ExitedWithCode(3), "abnormal program termination");
}
}
