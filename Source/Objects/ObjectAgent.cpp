/*
 * The default handlers do nothing and keep the agent running.
 */
#include "Objects/ObjectAgent.h"

int IObjectAgent::Update(IObject*, float)
{
    return 0;
}

int IObjectAgent::Draw(IObject*)
{
    return 0;
}

int IObjectAgent::HandleMessage(IObject*, const sObjectMessage*)
{
    return 0;
}
