-- The order in which a first init_QVAlgoStructs assigns globals, as a
-- recording __newindex of _G sees it. Run with qvlua --no-init: the host
-- prepared the state, the library's init has not run yet.
local check = require("check")

check.case("before the call the library has no globals", function()
  check.eq(rawget(_G, "QV_CSingleOrder"), nil, "QV_CSingleOrder")
  check.eq(rawget(_G, "CSingleOrder"), nil, "CSingleOrder")
end)

local seen = {}
setmetatable(_G, { __newindex = function(t, k, v)
  seen[#seen + 1] = { key = k, value = v }
  rawset(t, k, v)
end })
local result = init_QVAlgoStructs()
setmetatable(_G, nil)

check.case("the call returns true", function() check.eq(result, true, "result") end)

-- Type-id order, as the host's list of record types has it.
local classes = {
  { "CSingleOrder", 20301 }, { "CSingleOrderReport", 20302 }, { "CSubOrderReports", 20303 },
  { "CAlgoMiscInfo", 20304 }, { "CAlgoTaskStockInfo", 20305 }, { "CAlgoCmdStockInfo", 20306 },
  { "CAlgoPerformDataTask", 20307 }, { "CAlgoPerformDataCommand", 20308 }, { "CAlgorithmHelp", 20309 },
  { "CAlgoGroupTradeParam", 20310 }, { "CAlgoActionRecord", 20311 }, { "CAccountAlgoPerformData", 20313 },
  { "CAccountPerformData", 20315 }, { "CStockPerformData", 20317 },
}

check.case("QV_ names first, then per class its classes, field ids and null record, in order", function()
  local expected = {}
  for _, c in ipairs(classes) do expected[#expected + 1] = { "QV_" .. c[1], c[2] } end
  for _, c in ipairs(classes) do
    local name = c[1]
    for _, suffix in ipairs { "", "Vec", "ObjVec" } do expected[#expected + 1] = { name .. suffix } end
    for _, m in ipairs(check.members(c[2])) do expected[#expected + 1] = { name .. "_" .. m.name, m.id } end
    expected[#expected + 1] = { name .. "_NULL" }
  end
  check.eq(#seen, #expected, "assignments seen")
  for i, e in ipairs(expected) do
    check.eq(seen[i].key, e[1], "assignment " .. i)
    if e[2] then check.eq(seen[i].value, e[2], e[1]) end
  end
end)

check.case("totals: 14 type ids, 42 classes, 262 field ids, 14 null records", function()
  local qv, cls, fields, nulls = 0, 0, 0, 0
  for _, s in ipairs(seen) do
    if s.key:find("^QV_") then qv = qv + 1
    elseif s.key:find("_NULL$") then nulls = nulls + 1
    elseif s.key:find("_m_") then fields = fields + 1; check.eq(type(s.value), "number", s.key)
    else cls = cls + 1; check.eq(type(s.value), "userdata", s.key) end
  end
  check.eq(qv, 14, "QV_ globals")
  check.eq(cls, 42, "class globals (record, Vec, ObjVec)")
  check.eq(fields, 262, "field-id globals")
  check.eq(nulls, 14, "null-record globals")
end)

check.case("class globals are the registered classes", function()
  check.eq(CSingleOrder().m_strBegin, "", "a record made through the global")
  check.eq(seen[#seen].value, nil, "CSingleOrder_NULL")
end)

check.finish()
