-- What the host offers scripts: records by type id from BSON, records to
-- BSON, descriptors, BSONObj, and the sibling records.
local check = require("check")

local function classOf(obj) return class_info(obj).name end

local function sampleOrder()
  local o = CSingleOrder()
  o.m_strSenderCompID = "S1"
  o.m_strSide = "1"
  o.m_nOrderQty = 500
  o.m_dPrice = 10.5
  o.m_strStrategyName = "VWAP"
  return o
end

check.each("createFromBson: a record of its concrete class, filled", {
  { "v1", 1, '{"m_strSide": "2", "m_nOrderQty": 300}' },
  { "v2", 2, '{"10": "2", "14": 300}' },
}, function(row)
  local o = createFromBson(QV_CSingleOrder, BSONObj(row[3]), row[2])
  check.eq(classOf(o), "CSingleOrder", "class")
  check.eq(o.m_strSide, "2", "m_strSide")
  check.eq(o.m_nOrderQty, 300, "m_nOrderQty")
  check.eq(o.m_dPrice, check.DBL_MAX, "m_dPrice (absent)")
  check.eq(o:getKey(), "________", "methods of the class")
end)

check.each("createDefault: a default record of its concrete class", {
  { "CSingleOrder", 20301, "m_nOrderQty", check.INT_MAX },
  { "CAccountInfo", 504, "m_bEnabled", true },
  { "CAlgorithmsParamNode", 505, "m_dMax", check.DBL_MAX },
}, function(row)
  local r = createDefault(row[2])
  check.eq(classOf(r), row[1], "class")
  check.eq(r[row[3]], row[4], row[3])
  check.eq(r:getStructDes().m_nTypeId, row[2], "descriptor")
end)

check.each("records round-trip through toBson and createFromBson", {
  { "v1", 1, false }, { "v1, writeAll", 1, true }, { "v2", 2, false }, { "v2, writeAll", 2, true },
}, function(row)
  local o = sampleOrder()
  local back = createFromBson(QV_CSingleOrder, toBson(o, row[2], row[3]), row[2])
  for _, m in ipairs(check.members(QV_CSingleOrder)) do check.eq(back[m.name], o[m.name], m.name) end
end)

check.each("toBson writes every member in v1, only changed ones in v2 unless writeAll", {
  { "v1", 1, nil, 26 }, { "v1, writeAll", 1, true, 26 }, { "v2", 2, nil, 5 }, { "v2, writeAll", 2, true, 26 },
  { "v2, writeAll false", 2, false, 5 },
}, function(row)
  local o = sampleOrder()
  local obj = row[3] == nil and toBson(o, row[2]) or toBson(o, row[2], row[3])
  check.eq(obj:nFields(), row[4], "fields written")
end)

check.each("toBson keys: member names in v1, positions in v2", {
  { 1, "m_strSide", "10" }, { 2, "10", "m_strSide" },
}, function(row)
  local obj = toBson(sampleOrder(), row[1])
  check.truthy(obj:hasField(row[2]), "has " .. row[2])
  check.truthy(not obj:hasField(row[3]), "has no " .. row[3])
end)

check.each("the host refuses", {
  { "a format other than 1 and 2", function() return createFromBson(QV_CSingleOrder, BSONObj(), 3) end, "format" },
  { "format 0 for toBson", function() return toBson(CSingleOrder(), 0) end, "format" },
  { "an unknown type id", function() return createDefault(20312) end, "20312" },
  { "an unknown type id from BSON", function() return createFromBson(1, BSONObj(), 1) end, "1" },
  { "JSON that does not parse", function() return BSONObj("{bad") end, "JSON" },
  { "a record that is not one", function() return toBson(BSONObj(), 1) end, "No matching overload" },
}, function(row)
  check.raises(row[2], nil, { row[3] })
end)

check.case("BSONObj: empty, from JSON, back to JSON", function()
  check.eq(BSONObj():jsonString(), "{}", "empty")
  check.truthy(BSONObj():isEmpty(), "isEmpty")
  local o = BSONObj('{"a": 1, "b": "x"}')
  check.eq(o:jsonString(), '{ "a" : 1, "b" : "x" }', "jsonString")
  check.eq(o:nFields(), 2, "nFields")
  check.truthy(o:binaryEqual(BSONObj(o:jsonString())), "JSON round trip")
end)

check.case("descriptors: StructDes and FieldDes properties", function()
  local des = getStructDes(QV_CSingleOrder)
  check.eq(des.m_nTypeId, 20301, "m_nTypeId")
  check.eq(des.m_strName, "CSingleOrder", "m_strName")
  check.eq(isRegistered(QV_CSingleOrder), true, "isRegistered")
  check.eq(isRegistered(20312), false, "isRegistered of an unknown id")
  local f = des:getFieldDes(CSingleOrder_m_dPrice)
  check.eq(f.m_nId, 2030117, "m_nId")
  check.eq(f.m_strName, "m_dPrice", "m_strName")
  check.eq(f.m_eType, check.EQV.DOUBLE, "m_eType")
  check.eq(f.m_strTypeName, "double", "m_strTypeName")
  check.eq(f.m_dWeight, 2.0, "m_dWeight")
  check.eq(f.m_nRefTypeId, -1, "m_nRefTypeId")
  check.eq(type(f.m_mFlags), "table", "m_mFlags")
  check.eq(type(f.m_mIntLists), "table", "m_mIntLists")
  check.eq(des.m_mFields[CSingleOrder_m_strSide].m_strName, "m_strSide", "m_mFields")
  check.eq(des:fieldAt(0).m_nId, CSingleOrder_m_strBegin, "fieldAt(0)")
  check.eq(des:fieldAt(26), nil, "fieldAt past the end")
end)

check.each("sibling records: properties from their tables", {
  { "CAccountInfo", CAccountInfo, { m_strAccountID = "", m_nAccountType = 0, m_dAvailableFund = 0, m_bEnabled = true },
    { m_strAccountID = "A1", m_nAccountType = 3, m_dAvailableFund = 1e6, m_bEnabled = false } },
  { "CAlgorithmsParamNode", CAlgorithmsParamNode, { m_strName = "", m_dMin = 0, m_dMax = check.DBL_MAX, m_bRequired = false },
    { m_strName = "slices", m_strDisplayName = "Slices", m_dMin = 1, m_bRequired = true } },
}, function(row)
  local r = row[2]()
  for k, v in pairs(row[3]) do check.eq(r[k], v, "default " .. k) end
  for k, v in pairs(row[4]) do r[k] = v end
  for k, v in pairs(row[4]) do check.eq(r[k], v, k) end
  check.eq(classOf(r), row[1], "class")
end)

check.finish()
