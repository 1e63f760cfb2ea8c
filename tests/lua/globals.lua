-- The globals init_QVAlgoStructs assigns: QV_<Class> type ids, class names,
-- field ids and <Class>_NULL; calling it again; a __newindex of _G that
-- raises. qvlua has called init_QVAlgoStructs before this script runs.
local check = require("check")

local members = check.members(QV_CSingleOrder)

-- Every global the library owns, with its current value.
local function libraryGlobals()
  local out = {}
  for k, v in pairs(_G) do
    if type(k) == "string" and (k:find("^QV_") or k:find("^CSingleOrder")) then out[k] = v end
  end
  return out
end

check.case("QV_ globals: one per record type, holding its type id", function()
  local expected = {
    QV_CSingleOrder = 20301, QV_CSingleOrderReport = 20302, QV_CSubOrderReports = 20303, QV_CAlgoMiscInfo = 20304,
    QV_CAlgoTaskStockInfo = 20305, QV_CAlgoCmdStockInfo = 20306, QV_CAlgoPerformDataTask = 20307,
    QV_CAlgoPerformDataCommand = 20308, QV_CAlgorithmHelp = 20309, QV_CAlgoGroupTradeParam = 20310,
    QV_CAlgoActionRecord = 20311, QV_CAccountAlgoPerformData = 20313, QV_CAccountPerformData = 20315,
    QV_CStockPerformData = 20317,
  }
  local count = 0
  for _ in pairs(expected) do count = count + 1 end
  check.eq(count, 14, "type-id globals expected")
  for name, id in pairs(expected) do check.eq(rawget(_G, name), id, name) end
  for k, v in pairs(_G) do
    if type(k) == "string" and k:find("^QV_") then check.eq(v, expected[k], "unexpected global " .. k) end
  end
end)

check.case("no global holds the type id of a record not in the library", function()
  local absent = { [20312] = true, [20314] = true, [20316] = true }
  for k, v in pairs(_G) do
    check.truthy(not absent[v], "global " .. tostring(k) .. " holds " .. tostring(v))
  end
end)

check.case("field-id globals: one per member, type id * 100 + position", function()
  check.eq(#members, 26, "member count")
  local count = 0
  for k in pairs(_G) do
    if type(k) == "string" and k:find("^CSingleOrder_m_") then count = count + 1 end
  end
  check.eq(count, #members, "CSingleOrder_m_* globals")
  for pos, m in ipairs(members) do
    check.eq(m.id, 20301 * 100 + pos, m.name .. " descriptor id")
    check.eq(rawget(_G, "CSingleOrder_" .. m.name), m.id, "CSingleOrder_" .. m.name)
  end
end)

check.each("field-id globals at the ends of the table", {
  { "CSingleOrder_m_strBegin", 2030101 },
  { "CSingleOrder_m_strSide", 2030111 },
  { "CSingleOrder_m_nOrderQty", 2030115 },
  { "CSingleOrder_m_dPrice", 2030117 },
  { "CSingleOrder_m_strAccKey", 2030126 },
}, function(row)
  check.eq(rawget(_G, row[1]), row[2], row[1])
end)

check.case("CSingleOrder_NULL reads as nil and is no record", function()
  check.eq(CSingleOrder_NULL, nil, "CSingleOrder_NULL")
  local v = CSingleOrderVec()
  v:push_back(CSingleOrder_NULL)
  check.eq(v:at(0), nil, "a null record in a vector")
end)

check.case("classes are globals", function()
  for _, name in ipairs { "CSingleOrder", "CSingleOrderVec", "CSingleOrderObjVec" } do
    check.eq(type(rawget(_G, name)), "userdata", name)
  end
end)

check.case("a second call returns true and leaves the same values", function()
  local before = libraryGlobals()
  check.eq(init_QVAlgoStructs(), true, "second call")
  check.eq(init_QVAlgoStructs(), true, "third call")
  local after = libraryGlobals()
  for k, v in pairs(before) do check.truthy(rawequal(after[k], v), k .. " changed") end
  for k in pairs(after) do check.truthy(before[k] ~= nil, k .. " is new") end
  check.eq(CSingleOrder().m_nOrderQty, check.INT_MAX, "records still work")
end)

check.each("a call overwrites what a script left in the library's globals", {
  { "QV_CSingleOrder", 20301 },
  { "CSingleOrder_m_strBegin", 2030101 },
  { "CSingleOrder_m_strAccKey", 2030126 },
}, function(row)
  _G[row[1]] = "left by a script"
  init_QVAlgoStructs()
  check.eq(rawget(_G, row[1]), row[2], row[1])
end)

check.case("a call brings back a class global a script removed", function()
  local cls = CSingleOrder
  CSingleOrder = nil
  init_QVAlgoStructs()
  check.truthy(rawequal(CSingleOrder, cls), "the same class object")
  check.eq(CSingleOrder().m_strBegin, "", "a record of it")
end)

-- A __newindex raising for one key: the call raises a clear error naming
-- that global and carrying the script's message; nothing crashes, and once
-- the metamethod is gone a call succeeds.
check.each("a raising __newindex of _G", {
  { "QV_CSingleOrder" }, { "CSingleOrder" }, { "CSingleOrderVec" }, { "CSingleOrderObjVec" },
  { "CSingleOrder_m_strBegin" }, { "CSingleOrder_m_strAccKey" }, { "CSingleOrder_NULL" },
}, function(row)
  local key = row[1]
  local saved = rawget(_G, key)
  rawset(_G, key, nil)
  setmetatable(_G, { __newindex = function(t, k, v)
    if k == key then error("no global " .. k .. " here") end
    rawset(t, k, v)
  end })
  local msg = check.raises(init_QVAlgoStructs, nil, { "'" .. key .. "'", "no global " .. key .. " here" })
  check.truthy(msg:find("init_", 1, true), "message names the init: " .. msg)
  setmetatable(_G, nil)
  check.eq(init_QVAlgoStructs(), true, "call after the metamethod is gone")
  if type(saved) == "number" then check.eq(rawget(_G, key), saved, key) end
  if type(saved) == "userdata" then check.truthy(rawequal(rawget(_G, key), saved), key) end
end)

check.each("error values that are not strings", {
  { "table", {}, "(error object is a table value)" },
  { "nil", nil, "(error object is a nil value)" },
  { "number", 42, "42" },
}, function(row)
  rawset(_G, "QV_CSingleOrder", nil)
  setmetatable(_G, { __newindex = function() error(row[2]) end })
  check.raises(init_QVAlgoStructs, nil, { "'QV_CSingleOrder'", row[3] })
  setmetatable(_G, nil)
  init_QVAlgoStructs()
  check.eq(QV_CSingleOrder, 20301, "QV_CSingleOrder")
end)

check.finish()
