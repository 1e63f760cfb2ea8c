-- CSingleOrder from scripts: properties and the record's methods.
local check = require("check")
local EQV = check.EQV

local members = check.members(QV_CSingleOrder)

local defaults = { [EQV.STRING] = "", [EQV.INT] = check.INT_MAX, [EQV.DOUBLE] = check.DBL_MAX }
-- A value of each type other than the default, and a value of a wrong type.
local samples = {
  [EQV.STRING] = { value = "ABC 123", wrong = 5 },
  [EQV.INT] = { value = -42, wrong = "12" },
  [EQV.DOUBLE] = { value = 10.25, wrong = "10.25" },
}
local getter = { [EQV.STRING] = "getString", [EQV.INT] = "getInt", [EQV.DOUBLE] = "getDouble" }

check.case("every member has a property with its default", function()
  local o = CSingleOrder()
  for _, m in ipairs(members) do
    check.truthy(defaults[m.type] ~= nil, m.name .. " has a type this test knows")
    check.eq(o[m.name], defaults[m.type], m.name)
  end
end)

check.each("defaults", {
  { "m_strBegin", "" },
  { "m_dPrice", 1.7976931348623157e308 },
  { "m_nOrderQty", 2147483647 },
  { "m_nTImeInForce", 2147483647 },
}, function(row)
  check.eq(CSingleOrder()[row[1]], row[2], row[1])
end)

check.case("writing a property changes that member only", function()
  for _, m in ipairs(members) do
    local o = CSingleOrder()
    o[m.name] = samples[m.type].value
    for _, other in ipairs(members) do
      local want = other.name == m.name and samples[m.type].value or defaults[other.type]
      check.eq(o[other.name], want, "after writing " .. m.name .. ": " .. other.name)
    end
  end
end)

check.case("properties and the by-field-id getters agree", function()
  local o = CSingleOrder()
  for _, m in ipairs(members) do o[m.name] = samples[m.type].value end
  for _, m in ipairs(members) do
    check.eq(o[getter[m.type]](o, m.id), o[m.name], getter[m.type] .. "(" .. m.name .. ")")
  end
end)

check.case("a value of the wrong type is refused and the member kept", function()
  for _, m in ipairs(members) do
    local o = CSingleOrder()
    check.raises(function() o[m.name] = samples[m.type].wrong end)
    check.eq(o[m.name], defaults[m.type], m.name)
  end
end)

check.each("numbers at the edges of their members", {
  { "m_nOrderQty", -2147483648 },
  { "m_nOrderQty", 0 },
  { "m_dPrice", -1.7976931348623157e308 },
  { "m_dPrice", 5e-324 },
  { "m_strText", "a\0b" },
}, function(row)
  local o = CSingleOrder()
  o[row[1]] = row[2]
  check.eq(o[row[1]], row[2], row[1])
end)

-- The methods, in the order the class registers them.

check.case("getStructDes: the registered descriptor", function()
  local o = CSingleOrder()
  local des = o:getStructDes()
  local registered = getStructDes(QV_CSingleOrder)
  check.eq(des.m_nTypeId, 20301, "type id")
  check.eq(des.m_nParentTypeId, -1, "parent type id")
  check.eq(des.m_strName, "CSingleOrder", "name")
  check.eq(des:fieldCount(), 26, "field count")
  check.eq(des.m_strName, registered.m_strName, "same name as registered")
  check.eq(des:fieldCount(), registered:fieldCount(), "same count as registered")
  local a, b = des:fieldIds(), registered:fieldIds()
  for i = 0, a:size() - 1 do check.eq(a:at(i), b:at(i), "field id " .. i) end
  check.eq(des:getFieldDes(CSingleOrder_m_strSide).m_strName, "m_strSide", "getFieldDes")
  check.raises(function() des:getFieldDes(1) end, nil, { "1" })
end)

check.each("getters by field id", {
  { "getString", "m_strSide", "1" },
  { "getString", "m_strAccKey", "acc" },
  { "getInt", "m_nOrderQty", 300 },
  { "getInt", "m_nTImeInForce", -1 },
  { "getDouble", "m_dPrice", 9.5 },
}, function(row)
  local o = CSingleOrder()
  o[row[2]] = row[3]
  check.eq(o[row[1]](o, _G["CSingleOrder_" .. row[2]]), row[3], row[1])
end)

check.each("getters refuse a member of another type or an unknown field", {
  { "getBool", CSingleOrder_m_strSide },
  { "getInt", CSingleOrder_m_strSide },
  { "getInt", CSingleOrder_m_dPrice },
  { "getDouble", CSingleOrder_m_strSide },
  { "getString", CSingleOrder_m_nOrderQty },
  { "getVBool", CSingleOrder_m_strSide },
  { "getVInt", CSingleOrder_m_nOrderQty },
  { "getVDouble", CSingleOrder_m_dPrice },
  { "getVString", CSingleOrder_m_strSide },
  { "getString", 99 },
  { "getInt", 2030127 },
}, function(row)
  local o = CSingleOrder()
  check.raises(function() return o[row[1]](o, row[2]) end, nil, { tostring(row[2]) })
end)

check.each("framework and BSON errors reach scripts as their own message", {
  { "wrong type", function() return CSingleOrder():getInt(CSingleOrder_m_strSide) end,
    "field 2030111 (m_strSide) of CSingleOrder is std::string, not int" },
  { "unknown field", function() return CSingleOrder():getString(99) end, "no field 99 in CSingleOrder" },
  { "unknown type id", function() return createDefault(20312) end, "unknown type id 20312" },
}, function(row)
  check.raises(row[2], row[3])
end)

check.each("getKey: sender comp id ____ margin flag ____ strategy", {
  { "default order", {}, "________" },
  { "all three", { m_strSenderCompID = "S1", m_strMarginTradeType = "M", m_strStrategyName = "TWAP" }, "S1____M____TWAP" },
  { "other members do not count", { m_strSide = "1", m_nOrderQty = 5 }, "________" },
}, function(row)
  local o = CSingleOrder()
  for k, v in pairs(row[2]) do o[k] = v end
  check.eq(o:getKey(), row[3], "key")
end)

check.each("bsonValueFromObj from BSONObj(json)", {
  { "v1 keys", '{"m_strSide": "2", "m_nOrderQty": 100, "m_dPrice": 1.5}', { m_strSide = "2", m_nOrderQty = 100, m_dPrice = 1.5 } },
  { "v2 keys", '{"10": "1", "14": 7, "16": 2.25}', { m_strSide = "1", m_nOrderQty = 7, m_dPrice = 2.25 } },
  { "unknown keys skipped", '{"m_nope": 1, "m_strSymbol": "600000"}', { m_strSymbol = "600000", m_nOrderQty = 2147483647 } },
  { "empty document", "{}", { m_strSide = "", m_dPrice = 1.7976931348623157e308 } },
}, function(row)
  local o = CSingleOrder()
  o:bsonValueFromObj(BSONObj(row[2]))
  for k, v in pairs(row[3]) do check.eq(o[k], v, k) end
end)

check.case("toString: class name and the members as JSON", function()
  local o = CSingleOrder()
  o.m_strSide = "1"
  local s = o:toString()
  check.truthy(s:find("^CSingleOrder {"), "starts with the class name: " .. s)
  check.truthy(s:find('"m_strSide" : "1"', 1, true), "holds m_strSide: " .. s)
  check.truthy(s:find('"m_nOrderQty" : 2147483647', 1, true), "holds m_nOrderQty: " .. s)
end)

check.case("a record is an IData", function()
  local o = CSingleOrder()
  o.m_strInfo = "note"
  check.eq(o.m_strInfo, "note", "IData's m_strInfo")
  check.eq(toBson(o, 1):nFields(), 26, "passes where IData is taken")
end)

check.finish()
