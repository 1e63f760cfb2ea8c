// DeclareFields.inc brings only the scalar kinds.
#include "records/ContainerKinds.h"

#include "CRobustProbe.h"

#define QV_RECORD CRobustProbe
#define QV_RECORD_TABLE "CRobustProbe.def"
#include "records/DeclareFields.inc"
#include "registry/DefineBuilder.inc"
