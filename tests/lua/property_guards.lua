-- The functions behind property access, called on what they were not made
-- for. debug.getmetatable hands a script luabind's metatables (getmetatable
-- sees only `true`), and with them the instance and class __index and
-- __newindex: called with any other first argument they refuse it with an
-- error instead of reading it as a luabind object. Run by qvlua.
local check = require("check")

local instanceMeta = debug.getmetatable(CSingleOrder())
local classMeta = debug.getmetatable(CSingleOrder)
class 'GuardedOrder' (CSingleOrder)
function GuardedOrder:__init() CSingleOrder.__init(self) end
local scriptClassMeta = debug.getmetatable(GuardedOrder)

local function refusal(fn, expected, typeName)
  return "bad argument #1 to '" .. fn .. "' (" .. expected .. " expected, got " .. typeName .. ")"
end

-- Wrong first arguments and the type name the error gives.
local wrong = {
  { "a number", function() return 5 end, "number" },
  { "a string", function() return "m_strSide" end, "string" },
  { "nil", function() return nil end, "nil" },
  { "a table", function() return {} end, "table" },
  { "a function", function() return print end, "function" },
  { "a file", function() return io.stdout end, "userdata" },
  { "a coroutine", function() return coroutine.create(print) end, "thread" },
}

check.each("the instance functions refuse anything but a luabind object", wrong, function(row)
  local x = row[2]()
  check.raises(function() return instanceMeta.__index(x, "m_strSide") end,
    refusal("__index", "luabind object", row[3]))
  check.raises(function() instanceMeta.__newindex(x, "m_strSide", "1") end,
    refusal("__newindex", "luabind object", row[3]))
end)

check.each("the class functions refuse anything but a luabind class", wrong, function(row)
  local x = row[2]()
  for _, meta in ipairs({ classMeta, scriptClassMeta }) do
    check.raises(function() return meta.__index(x, "m_strSide") end, refusal("__index", "luabind class", row[3]))
    check.raises(function() meta.__newindex(x, "m_strSide", 1) end, refusal("__newindex", "luabind class", row[3]))
  end
end)

check.case("a class is no object, an object no class", function()
  check.raises(function() return instanceMeta.__index(CSingleOrder, "m_strSide") end,
    refusal("__index", "luabind object", "userdata"))
  check.raises(function() instanceMeta.__newindex(GuardedOrder, "m_strSide", "1") end,
    refusal("__newindex", "luabind object", "userdata"))
  check.raises(function() return classMeta.__index(CSingleOrder(), "m_strSide") end,
    refusal("__index", "luabind class", "userdata"))
  check.raises(function() classMeta.__newindex(GuardedOrder, "m_strSide", 1) end,
    refusal("__newindex", "luabind class", "userdata"))
  check.raises(function() scriptClassMeta.__newindex(CSingleOrder, "m_strSide", 1) end,
    refusal("__newindex", "luabind class", "userdata"))
end)

check.case("called directly on objects, they do what indexing does", function()
  local o = CSingleOrder()
  instanceMeta.__newindex(o, "m_nOrderQty", 12.5)
  check.eq(instanceMeta.__index(o, "m_nOrderQty"), 12, "a record's property")
  check.eq(o.m_nOrderQty, 12, "the same through indexing")
  local a = CAccountInfo()
  instanceMeta.__newindex(a, "m_strAccountID", "A")
  check.eq(instanceMeta.__index(a, "m_strAccountID"), "A", "a record of another class")
  check.eq(instanceMeta.__index(a, "m_strSide"), nil, "a property of another class")
  local g = GuardedOrder()
  instanceMeta.__newindex(g, "m_strSide", "g")
  check.eq(instanceMeta.__index(g, "m_strSide"), "g", "a script class instance")
  check.raises(function() instanceMeta.__newindex(o, "m_nOrderQty", 1e300) end,
    "CSingleOrder.m_nOrderQty: 1e+300 does not fit in a 32-bit integer")
  check.eq(type(instanceMeta.__index(VInt(), "size")), "function", "a container's method")
  check.raises(function() return classMeta.__index(CSingleOrder, "nosuch") end,
    "no static 'nosuch' in class 'CSingleOrder'")
end)

-- Finalisers run at lua_close, after the library's own state may have been
-- collected: the properties must still work (the sanitizer build checks).
local order = CSingleOrder()
order.m_strSide = "at close"
closing = setmetatable({}, { __gc = function()
  order.m_nOrderQty = 5
  order.m_strSide = order.m_strSide .. "!"
  assert(order.m_nOrderQty == 5 and order.m_strSide == "at close!")
end })

check.finish()
