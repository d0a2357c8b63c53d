#pragma once
// Modal message boxes. With a video driver running they are real SDL boxes; otherwise the text goes to
// standard error and the default answer is given. Tests can install their own answerer.

#include <functional>
#include <string>

namespace Platform
{
enum class MessageBoxButtons { Ok, AbortRetryIgnore };
enum class MessageBoxIcon { None, Stop, Information };
enum class MessageBoxAnswer { Ok, Abort, Retry, Ignore };

struct sMessageBoxRequest
{
    std::string caption;
    std::string text;
    MessageBoxButtons buttons = MessageBoxButtons::Ok;
    MessageBoxIcon icon = MessageBoxIcon::Stop;
};

MessageBoxAnswer ShowMessageBox(const sMessageBoxRequest& request);

using MessageBoxHandler = std::function<MessageBoxAnswer(const sMessageBoxRequest&)>;
// Installs a handler that answers every box instead of showing it (empty restores the default).
void SetMessageBoxHandler(MessageBoxHandler handler);
}
