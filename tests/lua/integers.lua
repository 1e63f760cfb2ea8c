-- Lua numbers into 32-bit integers and enumerations: a number the target
-- cannot hold (NaN, infinities, beyond -2^31 .. 2^31 - 1) raises an error
-- naming the property or argument and changes nothing; a fraction is
-- truncated toward zero. Run by qvlua_kinds (for an enumeration property and
-- an enumeration vector of the test record, besides the records' own).
local check = require("check")

-- Each raises.
local unfit = {
  { "1e300", 1e300, "1e+300" }, { "-1e300", -1e300, "-1e+300" }, { "0/0", 0 / 0, "nan" },
  { "math.huge", math.huge, "inf" }, { "-math.huge", -math.huge, "-inf" },
  { "2^31", 2 ^ 31, "2147483648" }, { "-2^31 - 1", -2 ^ 31 - 1, "-2147483649" },
  { "2^32 + 5", 2 ^ 32 + 5, "4294967301" }, { "2^64", 2 ^ 64, "1.844674407371e+19" },
}
-- Each is stored as the second value.
local fit = {
  { "2.9", 2.9, 2 }, { "-2.9", -2.9, -2 }, { "0.5", 0.5, 0 }, { "-0.5", -0.5, 0 },
  { "-2^31", -2 ^ 31, -2147483648 }, { "2^31 - 1", 2 ^ 31 - 1, 2147483647 },
  { "2^31 - 0.5", 2 ^ 31 - 0.5, 2147483647 }, { "-2^31 - 0.5", -2 ^ 31 - 0.5, -2147483648 },
}

local function notFit(text) return text .. " does not fit in a 32-bit integer" end

-- Properties: a maker of the record, the property, its name in messages.
local properties = {
  { "CSingleOrder.m_nOrderQty", function() return CSingleOrder() end, "m_nOrderQty", 2147483647 },
  { "CSingleOrder.m_nTImeInForce", function() return CSingleOrder() end, "m_nTImeInForce", 2147483647 },
  { "CAccountInfo.m_nAccountType", function() return CAccountInfo() end, "m_nAccountType", 0 },
  { "CLuaKinds.m_eSide", function() return CLuaKinds() end, "m_eSide", 1 },
  { "an ObjVec element's CSingleOrder.m_nOrderQty", function()
      local v = CSingleOrderObjVec()
      v:push_back(CSingleOrder())
      return v:at(0)
    end, "m_nOrderQty", 2147483647, "CSingleOrder.m_nOrderQty" },
  { "a host record's CSingleOrder.m_nOrderQty", function() return createDefault(QV_CSingleOrder) end,
    "m_nOrderQty", 2147483647, "CSingleOrder.m_nOrderQty" },
}

for _, p in ipairs(properties) do
  local name = p[5] or p[1]
  check.each("an integer property refuses a number it cannot hold: " .. p[1], unfit, function(row)
    local r = p[2]()
    check.raises(function() r[p[3]] = row[2] end, name .. ": " .. notFit(row[3]))
    check.eq(r[p[3]], p[4], "unchanged")
  end)
  check.each("an integer property truncates toward zero: " .. p[1], fit, function(row)
    local r = p[2]()
    r[p[3]] = row[2]
    check.eq(r[p[3]], row[3], "stored")
  end)
end

check.case("the by-field-id getter reads what the property stored", function()
  local r = CLuaKinds()
  r.m_eSide = -2 ^ 31
  check.eq(r:getInt(CLuaKinds_m_eSide), -2147483648, "getInt of the enumeration")
  local o = CSingleOrder()
  o.m_nOrderQty = -7.9
  check.eq(o:getInt(CSingleOrder_m_nOrderQty), -7, "getInt of the integer")
end)

check.each("other values an integer property refuses", {
  { "a string", CSingleOrder, "m_nOrderQty", "5", 2147483647 },
  { "nil", CSingleOrder, "m_nOrderQty", nil, 2147483647 },
  { "a word for an enumeration", CLuaKinds, "m_eSide", "sell", 1 },
  { "huge numeric text for an enumeration", CLuaKinds, "m_eSide", "1e300", 1 },
}, function(row)
  local r = row[2]()
  check.raises(function() r[row[3]] = row[4] end)
  check.eq(r[row[3]], row[5], "unchanged")
end)

check.case("an enumeration property takes numeric text, as before", function()
  local r = CLuaKinds()
  r.m_eSide = "2"
  check.eq(r.m_eSide, 2, "stored")
end)

-- Elements: a maker of the container, its push_back in messages.
local vectors = {
  { "VInt", function() return VInt() end },
  { "the enumeration vector CLuaKinds.m_vSides", function() return CLuaKinds().m_vSides end },
  { "a VELuaSide of its own", function() return VELuaSide() end },
  { "CAlgoGroupTradeParam.m_eOperationType", function() return CAlgoGroupTradeParam().m_eOperationType end },
  { "CAlgoGroupTradeParam.m_ePriceType", function() return CAlgoGroupTradeParam().m_ePriceType end },
  { "a VEOperationType of its own", function() return VEOperationType() end },
  { "a VEPriceType of its own", function() return VEPriceType() end },
}

for _, c in ipairs(vectors) do
  check.each("push_back refuses an element the vector cannot hold: " .. c[1], unfit, function(row)
    local v = c[2]()
    v:push_back(7)
    check.raises(function() v:push_back(row[2]) end, "bad argument #1 to 'push_back' (" .. notFit(row[3]) .. ")")
    check.eq(v:size(), 1, "size")
    check.eq(v:at(0), 7, "the element before")
  end)
  check.each("push_back truncates toward zero: " .. c[1], fit, function(row)
    local v = c[2]()
    v:push_back(row[2])
    check.eq(v:at(0), row[3], "stored")
  end)
end

-- Field-id arguments of the by-field-id getters.
local getters = { "getBool", "getInt", "getDouble", "getString", "getVBool", "getVInt", "getVDouble", "getVString" }

check.each("a field id that is no 32-bit integer is refused", unfit, function(row)
  local r = CSingleOrder()
  for _, g in ipairs(getters) do
    -- Called as a method, so that the message can name it.
    local call = load("local r, id = ... return r:" .. g .. "(id)")
    check.raises(function() return call(r, row[2]) end, "bad argument #1 to '" .. g .. "' (" .. notFit(row[3]) .. ")")
  end
end)

check.case("a field id 2^32 above a real one does not reach it", function()
  local r = CSingleOrder()
  r.m_nOrderQty = 5
  check.raises(function() return r:getInt(CSingleOrder_m_nOrderQty + 2 ^ 32) end,
    "bad argument #1 to 'getInt' (" .. notFit("4296997411") .. ")")
end)

check.case("a fractional field id is truncated", function()
  local r = CSingleOrder()
  r.m_nOrderQty = 5
  check.eq(r:getInt(CSingleOrder_m_nOrderQty + 0.75), 5, "getInt")
end)

check.each("the host's integer arguments", {
  { "createDefault", function(x) return createDefault(x) end, "#1" },
  { "getStructDes", function(x) return getStructDes(x) end, "#1" },
  { "isRegistered", function(x) return isRegistered(x) end, "#1" },
  { "toBson", function(x) return toBson(CSingleOrder(), x) end, "#2" },
}, function(row)
  for _, u in ipairs(unfit) do
    local expected = "bad argument " .. row[3] .. " to '" .. row[1] .. "' (" .. notFit(u[3]) .. ")"
    check.raises(function() return row[2](u[2]) end, expected)
  end
end)

check.finish()
