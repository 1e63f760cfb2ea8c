#pragma once

// The BSON layer: documents (BSONObj), their elements (BSONElement), iteration
// (BSONObjIterator), builders (BSONObjBuilder, BSONArrayBuilder) and fromjson.
#include <bson/BSONElement.h>
#include <bson/BSONException.h>
#include <bson/BSONObj.h>
#include <bson/BSONObjBuilder.h>
#include <bson/BSONObjIterator.h>
#include <bson/BSONTypes.h>
