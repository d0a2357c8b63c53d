#pragma once
// An agent for the object tests whose update does what the test says and which records its calls and its
// deletion.

#include "Objects/ObjectAgent.h"

#include <functional>
#include <string>
#include <vector>

struct sProbeLog
{
    std::vector<std::string> calls;
    std::vector<std::string> deleted;
};

class cProbeAgent final : public IObjectAgent
{
public:
    using Behaviour = std::function<int(IObject*)>;

    cProbeAgent(sProbeLog& log, std::string name, Behaviour update = nullptr)
        : m_log(log), m_name(std::move(name)), m_update(std::move(update))
    {
    }
    ~cProbeAgent() override { m_log.deleted.push_back(m_name); }

    int Update(IObject* object, float) override
    {
        m_log.calls.push_back("update " + m_name);
        return m_update ? m_update(object) : 0;
    }
    int Draw(IObject*) override
    {
        m_log.calls.push_back("draw " + m_name);
        return 0;
    }
    int HandleMessage(IObject*, const sObjectMessage*) override
    {
        m_log.calls.push_back("message " + m_name);
        return 0;
    }

private:
    sProbeLog& m_log;
    std::string m_name;
    Behaviour m_update;
};
