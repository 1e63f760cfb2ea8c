#pragma once

// DeclareFields.inc brings only the scalar kinds.
#include "records/ContainerKinds.h"

#include "CTestContainers.h"

#define QV_RECORD CTestContainers
#define QV_RECORD_TABLE "CTestContainers.def"
#include "records/DeclareFields.inc"
#undef QV_RECORD
#undef QV_RECORD_TABLE
