-- at(i) takes only a whole number from 0 to size() - 1: every other Lua
-- number (huge, infinite, NaN, negative, fractional) raises the subscript
-- error and leaves the container as it was. Run by qvlua_kinds, so the
-- containers inside a record are covered as well as the free-standing ones.
local check = require("check")

local SUBSCRIPT = "invalid vector<T> subscript"

local order, param = check.order, check.param
local function sideOf(x) return x.m_strSide end
local function nameOf(x) return x.m_strName end
local function same(x) return x end

-- A container holding three elements, a reader of an element and what the
-- last one reads as.
local function filledWith(v, make)
  for i = 1, 3 do v:push_back(make(i)) end
  return v
end
local function kindsMember(name, make)
  return function()
    local r = CLuaKinds()
    return filledWith(r[name], make)
  end
end
local function free(class, make)
  return function() return filledWith(class(), make) end
end
local function prefixed(prefix, make)
  return function(i) return make(prefix .. i) end
end
local containers = {
  { "CSingleOrderVec", free(CSingleOrderVec, prefixed("v", order)), sideOf, "v3" },
  { "CSingleOrderObjVec", free(CSingleOrderObjVec, prefixed("o", order)), sideOf, "o3" },
  { "CAlgorithmsParamNodeObjVec", free(CAlgorithmsParamNodeObjVec, prefixed("p", param)), nameOf, "p3" },
  { "VInt", free(VInt, function(i) return i * 10 end), same, 30 },
  { "VDouble", free(VDouble, function(i) return i + 0.5 end), same, 3.5 },
  { "VString", free(VString, prefixed("s", same)), same, "s3" },
  { "VBool", free(VBool, function(i) return i == 3 end), same, true },
  { "member m_vNames", kindsMember("m_vNames", prefixed("n", same)), same, "n3" },
  { "member m_vPrices", kindsMember("m_vPrices", function(i) return i * 1.5 end), same, 4.5 },
  { "member m_vSides", kindsMember("m_vSides", same), same, 3 },
  { "member m_vParams", kindsMember("m_vParams", prefixed("p", param)), nameOf, "p3" },
  { "member m_vOrders", kindsMember("m_vOrders", prefixed("m", order)), sideOf, "m3" },
  { "member of an ObjVec element", function()
      local v = CLuaKindsObjVec()
      v:push_back(CLuaKinds())
      filledWith(v:at(0).m_vOrders, prefixed("e", order))
      return v:at(0).m_vOrders
    end, sideOf, "e3" },
}

local badIndexes = {
  { "2^64", 2 ^ 64 }, { "2^70", 2 ^ 70 }, { "1e30", 1e30 }, { "2^63", 2 ^ 63 }, { "2^32", 2 ^ 32 },
  { "math.huge", math.huge }, { "-math.huge", -math.huge }, { "0/0", 0 / 0 },
  { "-1", -1 }, { "-0.5", -0.5 }, { "0.5", 0.5 }, { "2.5", 2.5 }, { "size()", 3 }, { "size() + 1", 4 },
}

for _, c in ipairs(containers) do
  check.each("at refuses an index that names no element: " .. c[1], badIndexes, function(row)
    local v = c[2]()
    check.raises(function() return v:at(row[2]) end, SUBSCRIPT)
    check.eq(v:size(), 3, "size after the refused at")
    check.eq(c[3](v:at(v:size() - 1)), c[4], "at(size() - 1) still the last element")
  end)
end

check.each("at takes every whole index below size()", containers, function(c)
  local v = c[2]()
  for i = 0, 2 do check.truthy(v:at(i) ~= nil, "at(" .. i .. ")") end
  check.eq(c[3](v:at(2.0)), c[4], "at(2.0)")
  check.eq(c[3](v:at(-0.0)), c[3](v:at(0)), "at(-0.0) is at(0)")
end)

check.each("at on an empty container", {
  { "CSingleOrderVec", CSingleOrderVec }, { "CSingleOrderObjVec", CSingleOrderObjVec }, { "VInt", VInt },
  { "member m_vSides", function() return CLuaKinds().m_vSides end },
}, function(row)
  local v = row[2]()
  for _, i in ipairs({ 0, 2 ^ 64, 0 / 0, -math.huge }) do
    check.raises(function() return v:at(i) end, SUBSCRIPT)
  end
  check.eq(v:size(), 0, "size")
end)

check.finish()
