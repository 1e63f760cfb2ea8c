-- Assertions for the Lua tests. A test script groups its cases with
-- check.case(name, fn), often over a table of rows, and ends with
-- check.finish(), which prints "N passed, N failed" and raises when any
-- case failed (qvlua then exits non-zero).
local check = {}

local passed, failed = 0, 0

local function show(v)
  if type(v) == "string" then return string.format("%q", v) end
  return tostring(v)
end

function check.case(name, fn, ...)
  local ok, err = xpcall(fn, debug.traceback, ...)
  if ok then
    passed = passed + 1
  else
    failed = failed + 1
    io.stderr:write("FAIL ", name, ": ", tostring(err), "\n")
  end
end

-- Runs fn(row) for every row, naming each case after name and the row's
-- label (row[1] or row.name).
function check.each(name, rows, fn)
  for i, row in ipairs(rows) do
    local label = row.name or row[1] or i
    check.case(name .. " [" .. tostring(label) .. "]", fn, row)
  end
end

function check.eq(actual, expected, what)
  if actual ~= expected then
    error(string.format("%s: expected %s, got %s", what or "value", show(expected), show(actual)), 2)
  end
end

function check.truthy(v, what)
  if not v then error((what or "condition") .. " does not hold", 2) end
end

-- Two lists (Lua arrays) hold the same values in the same order.
function check.list(actual, expected, what)
  check.eq(#actual, #expected, what .. ": count")
  for i = 1, #expected do check.eq(actual[i], expected[i], what .. " " .. i) end
end

-- The luabind class name of an object.
function check.classOf(obj) return class_info(obj).name end

-- A full collection, finalisers included.
function check.collect()
  collectgarbage()
  collectgarbage()
end

-- fn(...) must raise. With `expected`, the message must equal it exactly;
-- with `contains` (a list of plain substrings), contain each. Returns the message.
function check.raises(fn, expected, contains)
  local ok, msg = pcall(fn)
  if ok then error("expected an error, none was raised", 2) end
  msg = type(msg) == "string" and msg or tostring(msg)
  if expected ~= nil and msg ~= expected then
    error(string.format("error message: expected %s, got %s", show(expected), show(msg)), 2)
  end
  for _, part in ipairs(contains or {}) do
    if not msg:find(part, 1, true) then
      error(string.format("error message %s does not contain %s", show(msg), show(part)), 2)
    end
  end
  return msg
end

function check.finish()
  print(string.format("%d passed, %d failed", passed, failed))
  if failed > 0 then error(failed .. " case(s) failed", 0) end
end

-- The members of a record type in order, from its registered descriptor:
-- { {name=, id=, type=}, ... } (type: the EQV_DATA_TYPE code).
function check.members(typeId)
  local des = getStructDes(typeId)
  local out = {}
  local ids = des:fieldIds()
  for i = 0, ids:size() - 1 do
    local f = des:getFieldDes(ids:at(i))
    out[#out + 1] = { name = f.m_strName, id = f.m_nId, type = f.m_eType }
  end
  return out
end

-- Records that tell themselves apart, for containers of them.
function check.order(side)
  local o = CSingleOrder()
  o.m_strSide = side
  return o
end
function check.param(name)
  local p = CAlgorithmsParamNode()
  p.m_strName = name
  return p
end

check.DBL_MAX = 1.7976931348623157e308
check.INT_MAX = 2147483647
check.EQV = { BOOL = 1, INT = 2, DOUBLE = 4, STRING = 5, ENUM = 6 }

return check
