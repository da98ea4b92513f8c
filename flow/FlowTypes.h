#pragma once

// Registers the authored types of flow/ with engine::TypeRegistry.
void RegisterFlowTypes();
