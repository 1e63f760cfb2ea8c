-- Property edge cases, written as a transcript on stdout. properties.cmake
-- runs this script twice, once with the library's shortcut for scalar
-- members and once with luabind's own dispatch (qvlua --luabind-properties),
-- and requires the same transcript from both: every value read, every error
-- message, every type. A few cases also check literal values, so that the
-- two runs cannot agree on a wrong answer there.
--
-- Run by qvlua_properties (qvlua with the test record CLuaKinds and
-- fast_properties(className)); arg[1] names the path the run must be on,
-- "fast" or "luabind".
local check = require("check")

local mode = arg[1]

-- ---------------------------------------------------------------- transcript

local lines = 0

local function show(v)
  local t = type(v)
  if t == "string" then return string.format("%q", v) end
  if t == "number" then
    if v ~= v then return "nan" end
    return string.format("%.17g", v)
  end
  if t == "userdata" then
    local ok, info = pcall(class_info, v)
    return "<" .. (ok and info.name or "userdata") .. ">"
  end
  if t == "nil" or t == "boolean" then return tostring(v) end
  return "<" .. t .. ">"
end

local function out(label, text)
  lines = lines + 1
  io.write(label, ": ", text, "\n")
end

-- Calls fn and writes what it returned or raised; returns pcall's results.
local function try(label, fn, ...)
  local r = table.pack(pcall(fn, ...))
  if r[1] then
    local parts = {}
    for i = 2, r.n do parts[#parts + 1] = show(r[i]) end
    out(label, "ok " .. table.concat(parts, ", "))
  else
    out(label, "error " .. show(r[2]))
  end
  return table.unpack(r, 1, r.n)
end

local function tryRead(label, obj, key) return try(label .. " read", function() return obj[key] end) end
local function tryWrite(label, obj, key, value)
  try(label .. " <- " .. show(value), function() obj[key] = value end)
  return tryRead(label, obj, key)
end

-- ---------------------------------------------------------------- the path

check.case("the run is on the path it names", function()
  local mt = debug.getmetatable(CSingleOrder())
  -- luabind's own instance __index is also the metatable's tag [1].
  local luabindIndex = mt.__index == mt[1]
  if mode == "fast" then
    check.eq(luabindIndex, false, "the instance __index is the shortcut")
    check.eq(fast_properties("CSingleOrder"), 26, "CSingleOrder's properties in the shortcut")
    check.eq(fast_properties("CLuaKinds"), 3, "CLuaKinds: m_strName, m_eSide, m_bActive")
    check.eq(fast_properties("CAlgorithmHelp"), 0, "CAlgorithmHelp has containers only")
    check.eq(fast_properties("CAlgoGroupTradeParam"), 8, "CAlgoGroupTradeParam: 13 members, 5 containers")
  elseif mode == "luabind" then
    check.eq(luabindIndex, true, "the instance __index is luabind's")
    check.eq(fast_properties("CSingleOrder"), -1, "no shortcut in this state")
  else
    error("arg[1] must be fast or luabind, not " .. tostring(mode))
  end
end)

-- ---------------------------------------------------------------- conversions

local values = {
  0, 1, -1, 2.9, -2.9, 0.5, -0.5, 2 ^ 31 - 1, 2 ^ 31, -2 ^ 31, -2 ^ 31 - 1, 2 ^ 31 - 0.5, 2 ^ 32 + 5, 2 ^ 53,
  2 ^ 64, 1e300, -1e300, 5e-324, -0.0, 0 / 0, math.huge, -math.huge,
  "5", "2", " 7 ", "0x10", "1e300", "abc", "", "a\0b", "\0", string.rep("long text ", 12), "m_strSide",
  true, false, {}, print, io.stdout,
}
local NIL = {}  -- nil cannot sit in the list; written separately

local scalars = {
  { "CSingleOrder", CSingleOrder, { "m_strSymbol", "m_nOrderQty", "m_dPrice", "m_nTImeInForce" } },
  { "CLuaKinds", CLuaKinds, { "m_strName", "m_eSide", "m_bActive" } },
  { "CAccountInfo", CAccountInfo, { "m_strAccountID", "m_nAccountType", "m_dAvailableFund", "m_bEnabled" } },
  { "CAccountAlgoPerformData", CAccountAlgoPerformData, { "m_nBrokerType", "m_eOrderType" } },
  { "CAlgoCmdStockInfo", CAlgoCmdStockInfo, { "m_nBrokerType", "m_dCmdTotalAmount" } },
}

check.each("every value written to scalar properties of each kind", scalars, function(row)
  local name, class, props = row[1], row[2], row[3]
  for _, p in ipairs(props) do
    for i, v in ipairs(values) do
      local r = class()
      tryWrite(name .. "." .. p .. " #" .. i, r, p, v)
    end
    local r = class()
    try(name .. "." .. p .. " <- nil", function() r[p] = nil end)
    tryRead(name .. "." .. p .. " after nil", r, p)
  end
  -- Other instances, other values or record objects.
  for _, p in ipairs(props) do
    local r = class()
    tryWrite(name .. "." .. p .. " <- a record", r, p, CSingleOrder())
    tryWrite(name .. "." .. p .. " <- a vector", r, p, VInt())
    tryWrite(name .. "." .. p .. " <- the class", r, p, class)
  end
end)

check.each("literal results of the shortcut's own work", {
  { "an int truncates", CSingleOrder, "m_nOrderQty", -2.9, -2 },
  { "an int at its top", CSingleOrder, "m_nOrderQty", 2 ^ 31 - 0.5, 2147483647 },
  { "an enumeration", CLuaKinds, "m_eSide", -2 ^ 31, -2147483648 },
  { "a double", CSingleOrder, "m_dPrice", 5e-324, 5e-324 },
  { "a string with NUL bytes", CSingleOrder, "m_strSymbol", "a\0b\0", "a\0b\0" },
  { "a long string", CSingleOrder, "m_strText", string.rep("x", 1000), string.rep("x", 1000) },
  { "a flag", CLuaKinds, "m_bActive", false, false },
  { "a sibling record's flag", CAccountInfo, "m_bEnabled", false, false },
}, function(row)
  local r = row[2]()
  r[row[3]] = row[4]
  check.eq(r[row[3]], row[5], row[1])
end)

check.each("literal errors", {
  { CSingleOrder, "m_nOrderQty", 1e300, "CSingleOrder.m_nOrderQty: 1e+300 does not fit in a 32-bit integer" },
  { CSingleOrder, "m_nTImeInForce", 0 / 0, "CSingleOrder.m_nTImeInForce: nan does not fit in a 32-bit integer" },
  { CLuaKinds, "m_eSide", -math.huge, "CLuaKinds.m_eSide: -inf does not fit in a 32-bit integer" },
  { CAccountInfo, "m_nAccountType", 2 ^ 31, "CAccountInfo.m_nAccountType: 2147483648 does not fit in a 32-bit integer" },
  { CSingleOrder, "m_strSymbol", 5, "No matching overload found, candidates:\nvoid <unknown>(CSingleOrder&,std::string)" },
}, function(row)
  local r = row[1]()
  local before = r[row[2]]
  check.raises(function() r[row[2]] = row[3] end, row[4])
  check.eq(r[row[2]], before, "unchanged")
end)

-- ---------------------------------------------------------------- every member

local classes = {
  { "CSingleOrder", 20301 }, { "CSingleOrderReport", 20302 }, { "CSubOrderReports", 20303 },
  { "CAlgoMiscInfo", 20304 }, { "CAlgoTaskStockInfo", 20305 }, { "CAlgoCmdStockInfo", 20306 },
  { "CAlgoPerformDataTask", 20307 }, { "CAlgoPerformDataCommand", 20308 }, { "CAlgorithmHelp", 20309 },
  { "CAlgoGroupTradeParam", 20310 }, { "CAlgoActionRecord", 20311 }, { "CAccountAlgoPerformData", 20313 },
  { "CAccountPerformData", 20315 }, { "CStockPerformData", 20317 }, { "CAccountInfo", 504 },
  { "CAlgorithmsParamNode", 505 }, { "CLuaKinds", 99961 },
}
-- A value of each scalar type code, and one of the wrong type.
local samples = { [1] = { true, 1 }, [2] = { -7.5, "7" }, [4] = { 10.25, "10.25" }, [5] = { "A\0B", 5 },
                  [6] = { 3, "x" } }

check.each("every member of every class: default, write, wrong type, by-field-id getter", classes, function(row)
  local name, typeId = row[1], row[2]
  local r = _G[name]()
  for _, m in ipairs(check.members(typeId)) do
    local label = name .. "." .. m.name
    tryRead(label .. " default", r, m.name)
    local s = samples[m.type]
    if s then
      tryWrite(label, r, m.name, s[1])
      tryWrite(label, r, m.name, s[2])
      local getter = ({ [1] = "getBool", [2] = "getInt", [4] = "getDouble", [5] = "getString", [6] = "getInt" })[m.type]
      try(label .. " " .. getter, function() return r[getter](r, m.id) end)
    else
      -- A container or record pointer: luabind's in both runs.
      try(label .. " size", function() local c = r[m.name] return c and c.size and c:size() end)
    end
  end
  try(name .. " toString", function() return r:toString() end)
end)

-- ---------------------------------------------------------------- keys that are no scalar member

check.case("unknown keys, other keys, methods, the base's property", function()
  local o = CSingleOrder()
  tryRead("nosuch", o, "nosuch")
  tryWrite("nosuch", o, "nosuch", 5)
  tryRead("nosuch on another instance", CSingleOrder(), "nosuch")
  tryRead("a number key", o, 1)
  tryWrite("a number key", o, 1, "one")
  tryWrite("a boolean key", o, true, "yes")
  try("a nil key", function() o[nil] = 1 end)
  try("a NaN key", function() o[0 / 0] = 1 end)
  tryRead("a key 40 bytes long", o, string.rep("k", 40))
  tryWrite("a key 41 bytes long", o, string.rep("k", 41), 41)
  tryRead("a member name with a NUL after it", o, "m_strSide\0")
  tryRead("a member name in other case", o, "M_STRSIDE")
  tryRead("a member name over 40 bytes", o, "m_strSide" .. string.rep(" ", 40))
  tryRead("m_strInfo", o, "m_strInfo")
  tryWrite("m_strInfo", o, "m_strInfo", "info")
  tryWrite("m_strInfo", o, "m_strInfo", 5)
  try("getKey", function() o.m_strSenderCompID = "S" o.m_strStrategyName = "T" return o:getKey() end)
  try("getInt by field id", function() o.m_nOrderQty = 12.7 return o:getInt(CSingleOrder_m_nOrderQty) end)
  try("getDouble by field id", function() o.m_dPrice = 0.125 return o:getDouble(CSingleOrder_m_dPrice) end)
  try("getString by field id", function() o.m_strSide = "1\0x" return o:getString(CSingleOrder_m_strSide) end)
  try("a method read as a value", function() return type(o.getKey) end)
  tryWrite("a method name written", o, "getKey", "shadow")
  try("the method after that", function() return o:getKey() end)
  try("__init through the object", function() o:__init() end)
  try("class_info", function()
    local info = class_info(o)
    local attrs = {}
    for _, a in ipairs(info.attributes) do attrs[#attrs + 1] = a end
    table.sort(attrs)
    return info.name, #attrs, attrs[1], attrs[#attrs]
  end)
  check.eq(o.nosuch, 5, "an unknown key written stays with the instance")
  check.eq(o:getInt(CSingleOrder_m_nOrderQty), 12, "the property wrote the member the framework reads")
end)

check.case("toBson sees what the properties wrote", function()
  local o = CSingleOrder()
  o.m_strSymbol = "600519"
  o.m_nOrderQty = 300
  o.m_dPrice = 9.5
  try("toBson", function() return toBson(o, 1):jsonString() end)
  local back = createFromBson(QV_CSingleOrder, toBson(o, 2), 2)
  tryRead("back m_strSymbol", back, "m_strSymbol")
  tryRead("back m_nOrderQty", back, "m_nOrderQty")
  check.eq(back.m_nOrderQty, 300, "m_nOrderQty through BSON")
  check.eq(back.m_strSymbol, "600519", "m_strSymbol through BSON")
end)

-- ---------------------------------------------------------------- records reached otherwise

check.case("records the host made, held as IData", function()
  local h = createDefault(QV_CSingleOrder)
  tryRead("host record class", h, "m_strSymbol")
  tryWrite("host record", h, "m_nOrderQty", 5.5)
  tryWrite("host record", h, "m_nOrderQty", -1e300)
  tryWrite("host record", h, "m_strSymbol", "h")
  local a = createDefault(504)
  tryWrite("host sibling record", a, "m_bEnabled", false)
end)

check.case("elements of object vectors across push_back", function()
  local v = CSingleOrderObjVec()
  v:push_back(check.order("first"))
  local e = v:at(0)
  tryRead("element", e, "m_strSide")
  for i = 1, 300 do v:push_back(check.order("o" .. i)) end
  tryRead("element after the storage moved", e, "m_strSide")
  tryWrite("element", e, "m_strSide", "changed")
  tryWrite("element", e, "m_nOrderQty", 7)
  tryWrite("element", e, "m_nOrderQty", 1e300)
  tryWrite("element", e, "m_dPrice", 0 / 0)
  tryRead("the vector's own element", v:at(0), "m_strSide")
  tryRead("another element", v:at(300), "m_strSide")
  check.eq(v:at(0).m_strSide, "changed", "written through the element handle")
  check.eq(v:at(0).m_nOrderQty, 7, "the int written through the handle")

  local k = CLuaKindsObjVec()
  k:push_back(CLuaKinds())
  local inner = k:at(0)
  tryWrite("kinds element", inner, "m_eSide", 2)
  tryWrite("kinds element", inner, "m_bActive", false)
  inner.m_vOrders:push_back(check.order("deep"))
  local deep = inner.m_vOrders:at(0)
  for i = 1, 100 do k:push_back(CLuaKinds()) end
  for i = 1, 100 do inner.m_vOrders:push_back(check.order("d" .. i)) end
  tryRead("an element of an element's vector after both moved", deep, "m_strSide")
  tryWrite("an element of an element's vector", deep, "m_nOrderQty", 2 ^ 31)
  tryWrite("an element of an element's vector", deep, "m_nOrderQty", 11)
  check.eq(k:at(0).m_vOrders:at(0).m_nOrderQty, 11, "written through two handles")

  local p = CAlgorithmsParamNodeObjVec()
  p:push_back(check.param("x"))
  local pe = p:at(0)
  tryWrite("param element", pe, "m_bRequired", true)
  tryWrite("param element", pe, "m_dMax", -1)
end)

check.case("a record pointer member and containers stay by reference", function()
  local t = CAlgoPerformDataTask()
  tryRead("m_accountInfo", t, "m_accountInfo")
  local a = CAccountInfo()
  t.m_accountInfo = a
  tryWrite("through m_accountInfo", t.m_accountInfo, "m_strAccountID", "A")
  tryRead("the account itself", a, "m_strAccountID")
  local k = CLuaKinds()
  k.m_vNames:push_back("n")
  tryRead("m_vNames", k, "m_vNames")
  try("m_vNames size", function() return k.m_vNames:size() end)
  tryWrite("m_vNames", k, "m_vNames", VInt())
end)

check.case("derived script classes", function()
  class 'PropertiesOrder' (CSingleOrder)
  function PropertiesOrder:__init(side)
    CSingleOrder.__init(self)
    self.m_strSide = side
  end
  function PropertiesOrder:describe() return self.m_strSide .. "/" .. self.m_nOrderQty end
  local d = PropertiesOrder("d")
  tryRead("derived", d, "m_strSide")
  tryWrite("derived", d, "m_nOrderQty", 3.7)
  tryWrite("derived", d, "m_nOrderQty", 1e300)
  tryWrite("derived", d, "m_nOrderQty", "3")
  tryWrite("derived", d, "m_strSide", 4)
  tryWrite("derived", d, "extra", { 1 })
  try("derived method", function() return d:describe() end)
  try("derived getKey", function() return d:getKey() end)
  try("derived class_info", function() return class_info(d).name end)
  local w = CSingleOrderVec()
  w:push_back(d)
  tryRead("derived shared into a Vec", w:at(0), "m_strSide")
  tryWrite("derived through the Vec", w:at(0), "m_dPrice", 1.5)
  tryRead("derived after the Vec wrote", d, "m_dPrice")
  check.eq(d.m_nOrderQty, 3, "a derived instance's int")
end)

check.case("inside a coroutine", function()
  local o = CSingleOrder()
  local co = coroutine.wrap(function()
    o.m_nOrderQty = 9
    coroutine.yield(o.m_nOrderQty)
    o.m_strSide = "co"
    coroutine.yield(pcall(function() o.m_nOrderQty = 1e300 end))
  end)
  try("coroutine first", co)
  try("coroutine second", co)
  tryRead("after the coroutine", o, "m_strSide")
end)

-- ---------------------------------------------------------------- class level (last: it changes classes)

check.case("class-level reads and assignments", function()
  local before = CAlgoMiscInfo()
  before.m_strFIXStatus = "kept"
  try("class-level read of a property", function() return CAlgoMiscInfo.m_strFIXStatus end)
  try("class-level read of a method", function() return type(CAlgoMiscInfo.getKey) end)
  try("class-level read, number key", function() return CAlgoMiscInfo[1] end)
  try("class-level read, table key", function() return CAlgoMiscInfo[{}] end)
  try("class-level assignment of a value", function() CAlgoMiscInfo.m_strFIXStatus = 5 end)
  tryRead("an instance made before", before, "m_strFIXStatus")
  tryWrite("an instance made before", before, "m_strFIXStatus", "new")
  local after = CAlgoMiscInfo()
  tryRead("an instance made after", after, "m_strFIXStatus")
  tryWrite("an instance made after", after, "m_strFIXStatus", "mine")
  tryRead("another instance made after", CAlgoMiscInfo(), "m_strFIXStatus")
  try("class-level assignment of a function", function()
    CAlgoMiscInfo.m_strAlgoStats = function(self) return "from the class" end
  end)
  try("the function called", function() return after:m_strAlgoStats() end)
  tryWrite("the function's key written", after, "m_strAlgoStats", "own")
  try("class-level assignment of nil", function() CAlgoMiscInfo.m_strOtherInfo = nil end)
  tryRead("after nil", after, "m_strOtherInfo")
  tryWrite("after nil", after, "m_strOtherInfo", "own")
  tryRead("the member untouched by class-level assignments", after, "m_strMDStatus")
  try("getString of the member shadowed", function() return after:getString(CAlgoMiscInfo_m_strFIXStatus) end)
  if mode == "fast" then
    check.eq(fast_properties("CAlgoMiscInfo"), 1, "three keys left to luabind, one in the shortcut")
  end
  try("init again", function() return init_QVAlgoStructs() end)
  tryRead("after init again", CAlgoMiscInfo(), "m_strFIXStatus")
  tryWrite("after init again", CAlgoMiscInfo(), "m_strMDStatus", "still")
  if mode == "fast" then
    check.eq(fast_properties("CAlgoMiscInfo"), 1, "a second init does not bring the keys back")
    check.eq(fast_properties("CSingleOrder"), 26, "a second init keeps CSingleOrder's")
  end
end)

check.case("the transcript is not empty", function()
  check.truthy(lines > 2000, "transcript lines: " .. lines)
end)

check.finish()
