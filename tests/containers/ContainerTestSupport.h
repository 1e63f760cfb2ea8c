#pragma once

// What the container tests share: registration, BSON bytes by hand, writing
// one member and small builders of the records the containers hold.

#include "CTestContainersFields.h"

#include "tests/bson/BsonTestUtil.h"

#include <qvcore/QVAlgoStructs.h>
#include <qvcore/VarnelStructs.h>

#include <bson/bson.h>

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <string>

namespace qvcore {
// Failure messages show records as JSON rather than as raw bytes.
inline std::ostream& operator<<(std::ostream& os, const IData& r) { return os << r.toString(); }
}  // namespace qvcore

namespace qvtest {

using namespace bsontest;
using namespace qvcore;

// Registers the sibling records, the library's records and the test record
// once per process.
class ContainerTest : public ::testing::Test {
protected:
    void SetUp() override {
        static const bool once = [] {
            regist_VarnelStructs();
            regist_QVAlgoStructs();
            regist_CTestContainers();
            return true;
        }();
        (void)once;
    }
};

// Suites are named "containers..." so that `ctest -R containers` picks out
// this directory's tests: TEST_F(containers, ...), instantiations "containers".
typedef ContainerTest containers;

template <class P>
class ContainerTestWithParam : public ContainerTest, public ::testing::WithParamInterface<P> {};

// A record's members as the v1 writer lays them out.
inline std::string v1Body(const IData& r) { return bodyOf(r.toBSON(BSON_V1)); }

// The element one accessor writes for r; "" when v2 leaves the member out.
template <class Accessor>
std::string written(const CTestContainers& r, EBsonFormat format, bool force = false) {
    bson::BSONObjBuilder b;
    if (format == BSON_V1)
        Accessor().appendField(b, &r);
    else
        Accessor().appendField_v2(b, &r, force);
    return bodyOf(b.obj());
}

inline boost::shared_ptr<CSingleOrder> order(const std::string& clOrdID) {
    boost::shared_ptr<CSingleOrder> o = boost::make_shared<CSingleOrder>();
    o->m_strClOrdID = clOrdID;
    return o;
}

// The document of an order known by its ClOrdID.
inline std::string orderDoc(const std::string& clOrdID) { return strEl("m_strClOrdID", clOrdID); }

inline CAlgorithmsParamNode param(const std::string& name, const std::string& displayName = "") {
    CAlgorithmsParamNode p;
    p.m_strName = name;
    p.m_strDisplayName = displayName;
    return p;
}

// A map of orders as key -> ClOrdID, "<null>" for a null pointer.
typedef std::map<std::string, std::string> OrderNames;
inline OrderNames namesOf(const CSingleOrderMap& m) {
    OrderNames out;
    for (const auto& kv : m) out[kv.first] = kv.second ? kv.second->m_strClOrdID : "<null>";
    return out;
}

}  // namespace qvtest
