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

check.case("QV_ names first, then classes, field ids and the null record, in order", function()
  local expected = { { "QV_CSingleOrder", 20301 }, { "CSingleOrder" }, { "CSingleOrderVec" }, { "CSingleOrderObjVec" } }
  for _, m in ipairs(check.members(20301)) do expected[#expected + 1] = { "CSingleOrder_" .. m.name, m.id } end
  expected[#expected + 1] = { "CSingleOrder_NULL" }
  check.eq(#seen, #expected, "assignments seen")
  for i, e in ipairs(expected) do
    check.eq(seen[i].key, e[1], "assignment " .. i)
    if e[2] then check.eq(seen[i].value, e[2], e[1]) end
  end
end)

check.case("class globals are the registered classes", function()
  for i = 2, 4 do check.eq(type(seen[i].value), "userdata", seen[i].key) end
  check.eq(CSingleOrder().m_strBegin, "", "a record made through the global")
  check.eq(seen[#seen].value, nil, "CSingleOrder_NULL")
end)

check.finish()
