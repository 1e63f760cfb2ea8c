#pragma once

// Documents with realistic values for any registered record type, made from
// its descriptor alone, so records added later get samples without a change
// here. Used by the seed generator of the fuzz build and by the
// concurrency tests.

#include <qvcore/IData.h>

#include <bson/bson.h>

#include <boost/shared_ptr.hpp>

namespace qvrobust {

// Format v1 (keyed by member name): every member the descriptor describes,
// with values that differ from the defaults and from one variant to the
// next. Nested records get their own sample, down to a few levels.
// Throws qvcore::FrameworkError for a type id that is not registered.
bson::BSONObj sampleDocument(int typeId, int variant);

// A record of the type read from sampleDocument(typeId, variant).
boost::shared_ptr<qvcore::IData> sampleRecord(int typeId, int variant);

}  // namespace qvrobust
