// The variants' sprites look their models up by name. Until the engine's model registry is linked in (its
// definitions take precedence over these weak ones), the object tests' small registry stands in: only the
// models a test registers are found.

#include "Objects/ModelRegistryStandIn.cpp"
