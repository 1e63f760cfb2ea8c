-- Properties of every member kind, on the test-only record CLuaKinds
-- (run by qvlua_kinds): scalars by value, a record pointer shared, containers
-- by reference into the record (which they keep alive), written as copies.
local check = require("check")

local function classOf(obj) return class_info(obj).name end

local function account(id)
  local a = CAccountInfo()
  a.m_strAccountID = id
  return a
end

local function collect()
  collectgarbage()
  collectgarbage()
end

check.case("field-id globals in member order", function()
  local names = { "m_strName", "m_eSide", "m_pAccount", "m_mAccounts", "m_vNames", "m_vPrices", "m_vSides",
                  "m_vParams", "m_vOrders", "m_bActive" }
  for pos, name in ipairs(names) do check.eq(rawget(_G, "CLuaKinds_" .. name), 99961 * 100 + pos, name) end
end)

check.case("CLuaKinds_NULL and the vector classes", function()
  check.eq(CLuaKinds_NULL, nil, "CLuaKinds_NULL")
  local v = CLuaKindsObjVec()
  v:push_back(CLuaKinds())
  check.eq(v:at(0).m_eSide, 1, "ObjVec element")
end)

check.each("scalars by value", {
  { "m_strName", "", "n" }, { "m_eSide", 1, 2 }, { "m_bActive", true, false },
}, function(row)
  local r = CLuaKinds()
  check.eq(r[row[1]], row[2], "default")
  r[row[1]] = row[3]
  check.eq(r[row[1]], row[3], "written")
end)

check.case("an enumeration reads and writes as a number", function()
  local r = CLuaKinds()
  check.eq(type(r.m_eSide), "number", "type")
  r.m_eSide = 2
  check.eq(r.m_eSide, 2, "written")
  check.raises(function() r.m_eSide = "sell" end)
  check.eq(r.m_eSide, 2, "kept after a refused write")
end)

check.case("a record pointer: nil by default, then shared", function()
  local r = CLuaKinds()
  check.eq(r.m_pAccount, nil, "default")
  local a = account("A1")
  r.m_pAccount = a
  -- Reading must not empty the member.
  for i = 1, 3 do check.eq(r.m_pAccount.m_strAccountID, "A1", "read " .. i) end
  r.m_pAccount.m_strAccountID = "A2"
  check.eq(a.m_strAccountID, "A2", "written through the member, seen in the record")
  a.m_nAccountType = 7
  check.eq(r.m_pAccount.m_nAccountType, 7, "written in the record, seen through the member")
  check.eq(classOf(r.m_pAccount), "CAccountInfo", "class")
  r.m_pAccount = nil
  check.eq(r.m_pAccount, nil, "cleared")
  check.eq(a.m_strAccountID, "A2", "the record lives on")
end)

check.case("a record pointer outlives the script objects it came from", function()
  local r = CLuaKinds()
  r.m_pAccount = account("kept")
  local p = r.m_pAccount
  r = nil
  collect()
  check.eq(p.m_strAccountID, "kept", "after the holder is collected")
end)

check.each("a record pointer takes", {
  { "a record the host made", function() return createDefault(504) end, true },
  { "a record of another class", function() return CSingleOrder() end, false },
  { "an element of an object vector", function()
      local v = CAccountInfoObjVec()
      v:push_back(account("e"))
      return v:at(0)
    end, false },
}, function(row)
  local r = CLuaKinds()
  local value = row[2]()
  if row[3] then
    r.m_pAccount = value
    check.eq(classOf(r.m_pAccount), "CAccountInfo", "class")
  else
    check.raises(function() r.m_pAccount = value end)
    check.eq(r.m_pAccount, nil, "unchanged")
  end
end)

-- Vector members: the record, the member, the class the property hands out,
-- a maker of an element and a reader of one.
local function param(name)
  local p = CAlgorithmsParamNode()
  p.m_strName = name
  return p
end
local function orderOf(side)
  local o = CSingleOrder()
  o.m_strSide = side
  return o
end
local containers = {
  { "CLuaKinds.m_vNames", CLuaKinds, "m_vNames", "VString", function(i) return "n" .. i end, function(x) return x end },
  { "CLuaKinds.m_vPrices", CLuaKinds, "m_vPrices", "VDouble", function(i) return i + 0.25 end, function(x) return x end },
  { "CLuaKinds.m_vSides", CLuaKinds, "m_vSides", "VELuaSide", function(i) return i % 2 + 1 end,
    function(x) return x end },
  { "CLuaKinds.m_vParams", CLuaKinds, "m_vParams", "CAlgorithmsParamNodeObjVec", function(i) return param("p" .. i) end,
    function(x) return x.m_strName end },
  { "CLuaKinds.m_vOrders", CLuaKinds, "m_vOrders", "CSingleOrderObjVec", function(i) return orderOf("s" .. i) end,
    function(x) return x.m_strSide end },
}
require("vector_properties")(containers)

check.each("a container of the wrong type is refused", {
  { "m_vNames", function() return VInt() end },
  { "m_vPrices", function() return VString() end },
  { "m_vSides", function() return VInt() end },
  { "m_vParams", function() return CAlgorithmsParamNodeVec() end },
  { "m_vOrders", function() return CSingleOrderVec() end },
  { "m_mAccounts", function() return CLuaKinds().m_vNames end },
}, function(row)
  local r = CLuaKinds()
  check.raises(function() r[row[1]] = row[2]() end, nil, { "No matching overload" })
end)

check.case("an enumeration vector holds numbers", function()
  local r = CLuaKinds()
  r.m_vSides:push_back(2)
  check.eq(r.m_vSides:at(0), 2, "at(0)")
  check.raises(function() r.m_vSides:push_back("sell") end, nil, { "No matching overload" })
  check.eq(r.m_vSides:size(), 1, "size")
end)

check.case("a record-pointer map: records by key, shared", function()
  local r = CLuaKinds()
  local m = r.m_mAccounts
  check.eq(classOf(m), "CAccountInfoMap", "class")
  check.eq(m:size(), 0, "empty by default")
  local a = account("A1")
  m:set("one", a)
  m:set("two", account("A2"))
  m:set("none", CAccountInfo_NULL)
  check.eq(r.m_mAccounts:size(), 3, "set through the reference reaches the record")
  check.eq(r.m_mAccounts:at("one").m_strAccountID, "A1", "at")
  a.m_strAccountID = "A1 changed"
  check.eq(r.m_mAccounts:at("one").m_strAccountID, "A1 changed", "shared")
  check.eq(r.m_mAccounts:at("none"), nil, "a null record reads as nil")
  check.eq(r.m_mAccounts:find("missing"), nil, "find of a missing key")
  check.raises(function() return r.m_mAccounts:at("missing") end, "invalid map<K, T> key")
  local keys = r.m_mAccounts:keys()
  check.eq(classOf(keys), "VString", "keys")
  check.eq(keys:size(), 3, "key count")
  check.eq(keys:at(0) .. "," .. keys:at(1) .. "," .. keys:at(2), "none,one,two", "keys in order")
  check.eq(r.m_mAccounts:erase("two"), 1, "erase")
  check.eq(r.m_mAccounts:erase("two"), 0, "erase again")
  check.eq(r.m_mAccounts:size(), 2, "size after erase")
end)

check.case("a record-pointer map: reference keeps the record, writing copies", function()
  local r, source = CLuaKinds(), CLuaKinds()
  source.m_mAccounts:set("k", account("shared"))
  r.m_mAccounts = source.m_mAccounts
  source.m_mAccounts:set("other", account("x"))
  check.eq(r.m_mAccounts:size(), 1, "the copy keeps its keys")
  source.m_mAccounts:at("k").m_strAccountID = "changed"
  check.eq(r.m_mAccounts:at("k").m_strAccountID, "changed", "the copy shares the records")
  local m = r.m_mAccounts
  r = nil
  collect()
  check.eq(m:at("k").m_strAccountID, "changed", "after the record's object is collected")
end)

check.case("an element of an object vector inside a record stays valid", function()
  local r = CLuaKinds()
  local p = CAlgorithmsParamNode()
  p.m_strName = "first"
  r.m_vParams:push_back(p)
  local e = r.m_vParams:at(0)
  for i = 1, 500 do
    p.m_strName = "p" .. i
    r.m_vParams:push_back(p)
  end
  check.eq(e.m_strName, "first", "after the storage moved")
  e.m_strName = "changed"
  check.eq(r.m_vParams:at(0).m_strName, "changed", "written through the element")
  r = nil
  collect()
  check.eq(e.m_strName, "changed", "after the record's object is collected")
end)

-- The test record and a real one: an object vector of records, the record,
-- its record-vector member, a maker of an element and the element's string.
check.each("an element of a record vector inside an object vector element", {
  { "CLuaKinds.m_vOrders", CLuaKindsObjVec, CLuaKinds, "m_vOrders", orderOf, "m_strSide" },
  { "CAlgorithmHelp.m_algorithmNode", CAlgorithmHelpObjVec, CAlgorithmHelp, "m_algorithmNode", param, "m_strName" },
}, function(row)
  local field = row[6]
  local v = row[2]()
  v:push_back(row[3]())
  local inner = v:at(0)[row[4]]
  inner:push_back(row[5]("1"))
  local e = inner:at(0)
  for i = 1, 300 do v:push_back(row[3]()) end
  for i = 1, 300 do inner:push_back(row[5](tostring(i))) end
  check.eq(e[field], "1", "after both vectors moved their storage")
  check.eq(v:at(0)[row[4]]:size(), 301, "the element's member")
  e[field] = "changed"
  check.eq(v:at(0)[row[4]]:at(0)[field], "changed", "written through the chain of handles")
  v, inner = nil, nil
  collect()
  check.eq(e[field], "changed", "after every owner's object is collected")
end)

local function filled()
  local r = CLuaKinds()
  r.m_strName = "filled"
  r.m_eSide = 2
  r.m_pAccount = account("P")
  r.m_mAccounts:set("k1", account("M1"))
  r.m_mAccounts:set("k2", account("M2"))
  r.m_vNames:push_back("x")
  r.m_vNames:push_back("y")
  r.m_vPrices:push_back(1.5)
  r.m_vSides:push_back(2)
  r.m_vSides:push_back(1)
  r.m_vParams:push_back(param("slices"))
  r.m_vOrders:push_back(orderOf("1"))
  r.m_bActive = false
  return r
end

check.each("the by-field-id getters hand out copies of container members", {
  { "getVString", "m_vNames", "x", "y" },
  { "getVDouble", "m_vPrices", 1.5 },
  { "getVInt", "m_vSides", 2, 1 },
}, function(row)
  local r = filled()
  local v = r[row[1]](r, _G["CLuaKinds_" .. row[2]])
  check.eq(v:size(), #row - 2, "size")
  for i = 3, #row do check.eq(v:at(i - 3), row[i], "at(" .. (i - 3) .. ")") end
  v:push_back(row[3])
  check.eq(r[row[2]]:size(), #row - 2, "the record's member after changing the copy")
end)

check.each("the by-field-id getters of scalar kinds", {
  { "getString", "m_strName", "filled" }, { "getInt", "m_eSide", 2 }, { "getBool", "m_bActive", false },
}, function(row)
  local r = filled()
  check.eq(r[row[1]](r, _G["CLuaKinds_" .. row[2]]), row[3], row[1])
end)

check.each("a record with every kind through the host and back", { { "v1", 1 }, { "v2", 2 } }, function(row)
  local r = filled()
  local back = createFromBson(99961, toBson(r, row[2]), row[2])
  check.eq(classOf(back), "CLuaKinds", "class")
  check.eq(back.m_strName, "filled", "m_strName")
  check.eq(back.m_eSide, 2, "m_eSide")
  check.eq(back.m_bActive, false, "m_bActive")
  check.eq(back.m_pAccount.m_strAccountID, "P", "m_pAccount")
  check.eq(back.m_mAccounts:at("k2").m_strAccountID, "M2", "m_mAccounts")
  check.eq(back.m_vNames:at(1), "y", "m_vNames")
  check.eq(back.m_vPrices:at(0), 1.5, "m_vPrices")
  check.eq(back.m_vSides:at(1), 1, "m_vSides")
  check.eq(back.m_vParams:at(0).m_strName, "slices", "m_vParams")
  check.eq(back.m_vOrders:at(0).m_strSide, "1", "m_vOrders")
end)

check.case("handles made inside a coroutine outlive it", function()
  local co = coroutine.create(function()
    local r = CLuaKinds()
    r.m_vOrders:push_back(orderOf("in coroutine"))
    coroutine.yield(r.m_vOrders, r.m_vOrders:at(0))
  end)
  local _, orders, e = coroutine.resume(co)
  co = nil
  collect()
  check.eq(e.m_strSide, "in coroutine", "element")
  orders:push_back(orderOf("after"))
  check.eq(orders:at(1).m_strSide, "after", "container")
end)

check.case("copies of the record: containers copied, record pointers shared", function()
  local r = CLuaKinds()
  r.m_pAccount = account("shared")
  r.m_vNames:push_back("x")
  r.m_mAccounts:set("k", account("in map"))
  local v = CLuaKindsObjVec()
  v:push_back(r)
  r.m_vNames:push_back("y")
  r.m_mAccounts:set("k2", account("later"))
  r.m_pAccount.m_strAccountID = "changed"
  check.eq(v:at(0).m_vNames:size(), 1, "the copy's container")
  check.eq(v:at(0).m_mAccounts:size(), 1, "the copy's map")
  check.eq(v:at(0).m_pAccount.m_strAccountID, "changed", "the copy's record pointer")
end)

check.finish()
