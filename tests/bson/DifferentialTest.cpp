// The same documents written by our builder and by libbson's bson_append_*
// must be the same bytes; libbson's iterator must accept ours, and our
// readers must give back what was written.

#include "BsonTestUtil.h"
#include "LibbsonUtil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <utility>
#include <vector>

using namespace bsontest;
using bson::BSONArrayBuilder;
using bson::BSONElement;
using bson::BSONObj;
using bson::BSONObjBuilder;
using bson::BSONObjIterator;

namespace {

// A document described once, written by both builders.
struct Node;
using Fields = std::vector<std::pair<std::string, Node>>;
struct Node {
    enum Kind { Str, Int, Long, Dbl, Bool, Null, Doc, Arr } kind;
    explicit Node(Kind k) : kind(k) {}
    std::string s;
    long long i = 0;
    double d = 0;
    Fields kids;  // Doc: named fields; Arr: the elements in order (names unused)
};

Node S(std::string v) { Node n(Node::Str); n.s = std::move(v); return n; }
Node I(int v) { Node n(Node::Int); n.i = v; return n; }
Node L(long long v) { Node n(Node::Long); n.i = v; return n; }
Node D(double v) { Node n(Node::Dbl); n.d = v; return n; }
Node B(bool v) { Node n(Node::Bool); n.i = v; return n; }
Node Nul() { return Node(Node::Null); }
Node O(Fields f) { Node n(Node::Doc); n.kids = std::move(f); return n; }
Node A(std::vector<Node> items) {
    Node n(Node::Arr);
    for (auto& it : items) n.kids.emplace_back("", std::move(it));
    return n;
}

// ---- libbson

void appendLib(bson_t* b, const std::string& key, const Node& n);

void buildLib(bson_t* b, const Fields& f) {
    for (const auto& [k, n] : f) appendLib(b, k, n);
}

void appendLib(bson_t* b, const std::string& key, const Node& n) {
    const char* k = key.c_str();
    bool ok = true;
    switch (n.kind) {
    case Node::Str: ok = bson_append_utf8(b, k, -1, n.s.data(), static_cast<int>(n.s.size())); break;
    case Node::Int: ok = bson_append_int32(b, k, -1, static_cast<int32_t>(n.i)); break;
    case Node::Long: ok = bson_append_int64(b, k, -1, n.i); break;
    case Node::Dbl: ok = bson_append_double(b, k, -1, n.d); break;
    case Node::Bool: ok = bson_append_bool(b, k, -1, n.i != 0); break;
    case Node::Null: ok = bson_append_null(b, k, -1); break;
    case Node::Doc: {
        bson_t child;
        ok = bson_append_document_begin(b, k, -1, &child);
        buildLib(&child, n.kids);
        ok = ok && bson_append_document_end(b, &child);
        break;
    }
    case Node::Arr: {
        bson_t child;
        ok = bson_append_array_begin(b, k, -1, &child);
        for (std::size_t i = 0; i < n.kids.size(); ++i) appendLib(&child, std::to_string(i), n.kids[i].second);
        ok = ok && bson_append_array_end(b, &child);
        break;
    }
    }
    ASSERT_TRUE(ok) << "libbson refused " << key;
}

std::string libbsonBytes(const Fields& f) {
    bson_t* b = bson_new();
    buildLib(b, f);
    std::string out(reinterpret_cast<const char*>(bson_get_data(b)), b->len);
    bson_destroy(b);
    return out;
}

// ---- ours, two ways: sub-documents written in place, or built apart and copied in

enum class Style { InPlace, ByValue };

void appendOurs(BSONObjBuilder& b, const char* key, const Node& n, Style style);
void appendOurs(BSONArrayBuilder& a, const Node& n, Style style);

void buildOurs(BSONObjBuilder& b, const Fields& f, Style style) {
    for (const auto& [k, n] : f) appendOurs(b, k.c_str(), n, style);
}

void fillArray(BSONArrayBuilder& a, const Node& n, Style style) {
    for (const auto& kid : n.kids) appendOurs(a, kid.second, style);
}

void appendOurs(BSONObjBuilder& b, const char* key, const Node& n, Style style) {
    switch (n.kind) {
    case Node::Str: b.append(key, n.s); break;
    case Node::Int: b.append(key, static_cast<int>(n.i)); break;
    case Node::Long: b.append(key, n.i); break;
    case Node::Dbl: b.append(key, n.d); break;
    case Node::Bool: b.append(key, n.i != 0); break;
    case Node::Null: b.appendNull(key); break;
    case Node::Doc:
        if (style == Style::InPlace) {
            BSONObjBuilder sub(b.subobjStart(key));
            buildOurs(sub, n.kids, style);
            sub.done();
        } else {
            BSONObjBuilder sub;
            buildOurs(sub, n.kids, style);
            b.append(key, sub.obj());
        }
        break;
    case Node::Arr:
        if (style == Style::InPlace) {
            BSONArrayBuilder sub(b.subarrayStart(key));
            fillArray(sub, n, style);
            sub.done();
        } else {
            BSONArrayBuilder sub;
            fillArray(sub, n, style);
            b.appendArray(key, sub.arr());
        }
        break;
    }
}

void appendOurs(BSONArrayBuilder& a, const Node& n, Style style) {
    switch (n.kind) {
    case Node::Str: a.append(n.s); break;
    case Node::Int: a.append(static_cast<int>(n.i)); break;
    case Node::Long: a.append(n.i); break;
    case Node::Dbl: a.append(n.d); break;
    case Node::Bool: a.append(n.i != 0); break;
    case Node::Null: FAIL() << "BSONArrayBuilder has no appendNull; keep nulls out of arrays here"; break;
    case Node::Doc: {
        BSONObjBuilder sub(a.subobjStart());
        buildOurs(sub, n.kids, style);
        break;
    }
    case Node::Arr: {
        BSONArrayBuilder sub(a.subarrayStart());
        fillArray(sub, n, style);
        break;
    }
    }
}

BSONObj ours(const Fields& f, Style style) {
    BSONObjBuilder b;
    buildOurs(b, f, style);
    return b.obj();
}

// ---- checks

void expectValue(const BSONElement& e, const Node& n, const std::string& where);

void expectFields(const BSONObj& o, const Fields& f, const std::string& where) {
    ASSERT_EQ(o.nFields(), static_cast<int>(f.size())) << where;
    BSONObjIterator it(o);
    for (const auto& [k, n] : f) {
        ASSERT_TRUE(it.more()) << where;
        const BSONElement e = it.next();
        EXPECT_EQ(std::string(e.fieldName()), k) << where;
        expectValue(e, n, where + "." + k);
    }
    EXPECT_FALSE(it.more()) << where;
}

void expectValue(const BSONElement& e, const Node& n, const std::string& where) {
    switch (n.kind) {
    case Node::Str:
        ASSERT_EQ(e.type(), bson::String) << where;
        EXPECT_EQ(e.valuestrsize(), static_cast<int>(n.s.size() + 1)) << where;
        EXPECT_EQ(std::string(e.valuestr(), n.s.size()), n.s) << where;
        EXPECT_EQ(e.str(), n.s.substr(0, n.s.find('\0'))) << where;
        break;
    case Node::Int: EXPECT_EQ(e._numberInt(), n.i) << where; break;
    case Node::Long: EXPECT_EQ(e._numberLong(), n.i) << where; break;
    case Node::Dbl:
        if (std::isnan(n.d))
            EXPECT_TRUE(std::isnan(e._numberDouble())) << where;
        else
            EXPECT_EQ(f64(e._numberDouble()), f64(n.d)) << where;  // -0.0 too
        break;
    case Node::Bool: EXPECT_EQ(e.boolean(), n.i != 0) << where; break;
    case Node::Null: EXPECT_EQ(e.type(), bson::jstNULL) << where; break;
    case Node::Doc:
        ASSERT_EQ(e.type(), bson::Object) << where;
        expectFields(e.embeddedObject(), n.kids, where);
        break;
    case Node::Arr: {
        ASSERT_EQ(e.type(), bson::Array) << where;
        const std::vector<BSONElement> items = e.Array();
        ASSERT_EQ(items.size(), n.kids.size()) << where;
        for (std::size_t i = 0; i < items.size(); ++i)
            expectValue(items[i], n.kids[i].second, where + "[" + std::to_string(i) + "]");
        break;
    }
    }
}

// ---- the documents

Fields flatRecord() {
    // 23 strings, 2 ints, 1 double: the shape of an order record.
    return {
        {"m_strOrderId", S("20240115-000123")},    {"m_strSymbol", S("600000.SH")},
        {"m_strExchange", S("SSE")},              {"m_strSide", S("BUY")},
        {"m_strOffset", S("OPEN")},               {"m_strPriceType", S("LIMIT")},
        {"m_strStatus", S("PARTFILLED")},         {"m_strAccount", S("880012345678")},
        {"m_strBroker", S("QV")},                 {"m_strStrategy", S("mean_revert_v2")},
        {"m_strTrader", S("t01")},                {"m_strDesc", S("\xD6\xA4\xC8\xAF\xB4\xFA\xC2\xEB")},
        {"m_strRemark", S("")},                   {"m_strInsertTime", S("09:30:00.125")},
        {"m_strUpdateTime", S("09:30:01.500")},   {"m_strCancelTime", S("")},
        {"m_strCurrency", S("CNY")},              {"m_strHedgeFlag", S("SPEC")},
        {"m_strOrderRef", S("ref-0001")},         {"m_strSessionId", S("s-77")},
        {"m_strFrontId", S("3")},                 {"m_strErrorMsg", S("\xB3\xC9\xB9\xA6")},
        {"m_strUser", S("algo")},                 {"m_nVolume", I(1200)},
        {"m_nTraded", I(300)},                    {"m_dPrice", D(10.235)},
    };
}

struct DiffCase {
    const char* name;
    Fields fields;
};

void PrintTo(const DiffCase& c, std::ostream* os) { *os << c.name; }

std::vector<DiffCase> cases() {
    std::vector<DiffCase> c;
    c.push_back({"FlatRecord", flatRecord()});
    c.push_back({"Empty", {}});
    c.push_back({"Nested",
                 {{"a", I(1)},
                  {"o", O({{"b", S("x")}, {"p", O({{"c", L(-5)}, {"q", O({})}, {"d", B(true)}})}, {"e", Nul()}})},
                  {"z", D(0.5)}}});
    c.push_back({"Arrays",
                 {{"ints", A({I(1), I(2), I(3)})},
                  {"strs", A({S("a"), S(""), S("ccc")})},
                  {"docs", A({O({{"k", I(1)}}), O({}), O({{"k", A({})}})})},
                  {"nested", A({A({I(1), A({I(2)})}), A({})})},
                  {"empty", A({})},
                  {"mixed", A({B(false), L(1LL << 40), D(-1.25), S("m")})},
                  {"twelve", A({I(0), I(1), I(2), I(3), I(4), I(5), I(6), I(7), I(8), I(9), I(10), I(11)})}}});
    c.push_back({"EmptyStrings", {{"", S("")}, {"a", S("")}, {"o", O({{"", S("")}})}, {"arr", A({S(""), S("")})}}});
    c.push_back({"EmbeddedNuls",
                 {{"one", S(std::string("\0", 1))},
                  {"tail", S(std::string("a\0", 2))},
                  {"three", S(std::string("\0\0\0", 3))},
                  {"mid", S(std::string("x\0y\0z", 5))},
                  {"arr", A({S(std::string("p\0q", 3))})}}});
    c.push_back({"LargeStrings",
                 {{"mib", S(std::string(1 << 20, 'm'))},
                  {"k300", S(std::string(300000, '\xC8'))},
                  {"k5", S(std::string(5000, 'k'))},
                  {"o", O({{"big", S(std::string(70000, 'b'))}})}}});
    c.push_back({"Scalars",
                 {{"imin", I(std::numeric_limits<int>::min())},
                  {"imax", I(std::numeric_limits<int>::max())},
                  {"lmin", L(std::numeric_limits<long long>::min())},
                  {"lmax", L(std::numeric_limits<long long>::max())},
                  {"zero", D(0.0)},
                  {"negzero", D(-0.0)},
                  {"nan", D(std::numeric_limits<double>::quiet_NaN())},
                  {"inf", D(std::numeric_limits<double>::infinity())},
                  {"denorm", D(std::numeric_limits<double>::denorm_min())},
                  {"huge", D(1e308)},
                  {"t", B(true)},
                  {"f", B(false)},
                  {"n", Nul()}}});
    Fields many;
    for (int i = 0; i < 1000; ++i) many.emplace_back("field" + std::to_string(i), i % 3 ? I(i) : S(std::string(i % 50, 'v')));
    c.push_back({"ManyFields", many});
    return c;
}

class Differential : public ::testing::TestWithParam<DiffCase> {};

TEST_P(Differential, SameBytesAsLibbson) {
    const std::string expected = libbsonBytes(GetParam().fields);
    for (Style style : {Style::InPlace, Style::ByValue}) {
        const BSONObj o = ours(GetParam().fields, style);
        const std::string got = bytesOf(o);
        ASSERT_EQ(got.size(), expected.size()) << "style " << int(style);
        EXPECT_TRUE(got == expected) << "style " << int(style) << "\nours:    " << hex(got.substr(0, 400))
                                     << "\nlibbson: " << hex(expected.substr(0, 400));
    }
}

TEST_P(Differential, LibbsonAcceptsOurBytes) {
    const BSONObj o = ours(GetParam().fields, Style::InPlace);
    EXPECT_TRUE(libbsonAccepts(bytesOf(o)));
}

TEST_P(Differential, ReadsBackWhatWasWritten) {
    expectFields(ours(GetParam().fields, Style::InPlace), GetParam().fields, "ours");
    // libbson's bytes through the checking constructor read the same.
    const std::string lib = libbsonBytes(GetParam().fields);
    expectFields(BSONObj(lib.data(), lib.size()), GetParam().fields, "libbson");
}

INSTANTIATE_TEST_SUITE_P(Documents, Differential, ::testing::ValuesIn(cases()), ByName());

// ---- every type libbson writes: our element boundaries must be libbson's

TEST(DifferentialTypes, ElementBoundariesMatchLibbson) {
    const std::string bytes = everyType();
    const BSONObj o(bytes.data(), bytes.size());
    bson_t b;
    bson_iter_t it;
    ASSERT_TRUE(bson_init_static(&b, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
    ASSERT_TRUE(bson_iter_init(&it, &b));
    BSONObjIterator ours(o);
    int n = 0;
    while (bson_iter_next(&it)) {
        ASSERT_TRUE(ours.more());
        const BSONElement e = ours.next();
        SCOPED_TRACE(bson_iter_key(&it));
        EXPECT_EQ(std::string(e.fieldName()), bson_iter_key(&it));
        EXPECT_EQ(static_cast<int>(e.type()), static_cast<int>(static_cast<int8_t>(bson_iter_type(&it))));
        EXPECT_EQ(e.rawdata() - o.objdata(), static_cast<std::ptrdiff_t>(it.off));
        EXPECT_EQ(e.size(), static_cast<int>(it.next_off - it.off));
        ++n;
    }
    EXPECT_FALSE(ours.more());
    EXPECT_EQ(o.nFields(), n);
    EXPECT_EQ(n, 22);
}

TEST(DifferentialTypes, CopyingEveryElementRebuildsTheSameBytes) {
    const std::string bytes = everyType();
    const BSONObj o(bytes.data(), bytes.size());
    BSONObjBuilder b;
    for (BSONObjIterator it(o); it.more();) b.append(it.next());
    EXPECT_EQ(bytesOf(b.obj()), bytes);
}

}  // namespace
