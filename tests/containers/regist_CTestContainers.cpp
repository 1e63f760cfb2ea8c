/*
 * Expands the shared builder for the record CTestContainers from its member table.
 */
#include "CTestContainersFields.h"

#define QV_RECORD CTestContainers
#define QV_RECORD_TABLE "CTestContainers.def"
#include "registry/DefineBuilder.inc"
