-- A class's __init constructs only into the new object that T() makes.
-- Called on an existing object (T.__init(obj), obj:__init()) it raises and
-- leaves the object as it was: nothing leaks (the sanitizer build checks)
-- and an element stays the element of its vector. Run by qvlua_kinds.
local check = require("check")

local function already(class)
  return class .. ".__init: the object is already constructed; " .. class .. "() makes a new one"
end
local function notNew(class) return class .. ".__init: the argument is not a new " .. class .. " object" end

local order = check.order

-- An existing object, its class, and a reader that shows it is intact.
local objects = {
  { "a record", function() return order("kept") end, CSingleOrder, "CSingleOrder",
    function(o) return o.m_strSide end, "kept" },
  { "a record the host made", function() local o = createDefault(QV_CSingleOrder) o.m_strSide = "host" return o end,
    CSingleOrder, "CSingleOrder", function(o) return o.m_strSide end, "host" },
  { "a sibling record", function() local a = CAccountInfo() a.m_strAccountID = "A" return a end,
    CAccountInfo, "CAccountInfo", function(a) return a.m_strAccountID end, "A" },
  { "a Vec", function() local v = CSingleOrderVec() v:push_back(order("1")) return v end,
    CSingleOrderVec, "CSingleOrderVec", function(v) return v:size() end, 1 },
  { "an ObjVec", function() local v = CSingleOrderObjVec() v:push_back(order("1")) return v end,
    CSingleOrderObjVec, "CSingleOrderObjVec", function(v) return v:size() end, 1 },
  { "a VInt", function() local v = VInt() v:push_back(4) return v end, VInt, "VInt",
    function(v) return v:at(0) end, 4 },
  { "a VString", function() local v = VString() v:push_back("s") return v end, VString, "VString",
    function(v) return v:at(0) end, "s" },
  { "a BSONObj", function() return BSONObj('{"a": 1}') end, BSONObj, "BSONObj", function(b) return b:nFields() end, 1 },
  { "a test record", function() local r = CLuaKinds() r.m_strName = "k" return r end, CLuaKinds, "CLuaKinds",
    function(r) return r.m_strName end, "k" },
  { "a record's container member", function() local r = CLuaKinds() r.m_vNames:push_back("n") return r.m_vNames end,
    VString, "VString", function(v) return v:at(0) end, "n" },
  { "a record's map member",
    function() local r = CLuaKinds() r.m_mAccounts:set("k", CAccountInfo()) return r.m_mAccounts end,
    CAccountInfoMap, "CAccountInfoMap", function(m) return m:size() end, 1 },
  { "a record's enumeration vector", function() local r = CLuaKinds() r.m_vSides:push_back(2) return r.m_vSides end,
    VELuaSide, "VELuaSide", function(v) return v:at(0) end, 2 },
}

check.each("__init on an existing object is refused", objects, function(row)
  local obj, class, name, read, want = row[2](), row[3], row[4], row[5], row[6]
  check.raises(function() class.__init(obj) end, already(name))
  check.raises(function() obj:__init() end, already(name))
  check.eq(read(obj), want, "the object after the refused calls")
  collectgarbage()
  check.eq(read(obj), want, "after a collection")
end)

check.case("__init with JSON on an existing BSONObj is refused", function()
  local b = BSONObj('{"a": 1, "b": 2}')
  check.raises(function() BSONObj.__init(b, '{}') end, already("BSONObj"))
  check.eq(b:nFields(), 2, "nFields")
end)

-- An element handle of an ObjVec: refused, and still the element.
check.each("__init on an ObjVec element is refused and the element stays attached", {
  { "CSingleOrderObjVec", CSingleOrderObjVec, CSingleOrder, "CSingleOrder", function(i) return order(i) end,
    function(e) return e.m_strSide end, function(e, x) e.m_strSide = x end },
  { "CAlgorithmsParamNodeObjVec", CAlgorithmsParamNodeObjVec, CAlgorithmsParamNode, "CAlgorithmsParamNode",
    check.param,
    function(e) return e.m_strName end, function(e, x) e.m_strName = x end },
  { "a record's m_vOrders", function() return CLuaKinds().m_vOrders end, CSingleOrder, "CSingleOrder",
    function(i) return order(i) end, function(e) return e.m_strSide end, function(e, x) e.m_strSide = x end },
}, function(row)
  local v, class, name, make, read, write = row[2](), row[3], row[4], row[5], row[6], row[7]
  v:push_back(make("first"))
  local e = v:at(0)
  check.raises(function() class.__init(e) end, already(name))
  check.raises(function() e:__init() end, already(name))
  write(e, "changed")
  check.eq(read(v:at(0)), "changed", "written through the element")
  check.eq(v:size(), 1, "size")
end)

check.each("__init on a value that is no new object of the class is refused", {
  { "a number", CSingleOrder, "CSingleOrder", function() return 5 end },
  { "a table", CSingleOrder, "CSingleOrder", function() return {} end },
  { "a string", VInt, "VInt", function() return "x" end },
  { "nil", BSONObj, "BSONObj", function() return nil end },
  { "a file", CSingleOrder, "CSingleOrder", function() return io.stdout end },
  { "a function", CSingleOrder, "CSingleOrder", function() return print end },
  { "a record of another class", CSingleOrder, "CSingleOrder", function() return CAccountInfo() end },
  { "a vector of another class", VInt, "VInt", function() return VDouble() end },
  { "the class itself", CSingleOrder, "CSingleOrder", function() return CSingleOrder end },
}, function(row)
  local value = row[4]()
  check.raises(function() row[2].__init(value) end, notNew(row[3]))
end)

check.each("the constructors themselves", {
  { "CSingleOrder", function() return CSingleOrder().m_nOrderQty end, 2147483647 },
  { "CSingleOrderVec", function() return CSingleOrderVec():size() end, 0 },
  { "CSingleOrderObjVec", function() return CSingleOrderObjVec():size() end, 0 },
  { "VDouble", function() return VDouble():size() end, 0 },
  { "CAccountInfoMap", function() return CAccountInfoMap():size() end, 0 },
  { "VELuaSide", function() return VELuaSide():size() end, 0 },
  { "BSONObj()", function() return BSONObj():isEmpty() end, true },
  { "BSONObj(json)", function() return BSONObj('{"x": 1}'):nFields() end, 1 },
}, function(row)
  check.eq(row[2](), row[3], row[1])
end)

check.case("a script class derived from a record calls the record's __init", function()
  class 'DerivedOrder' (CSingleOrder)
  function DerivedOrder:__init(side)
    CSingleOrder.__init(self)
    self.m_strSide = side
  end
  local d = DerivedOrder("d")
  check.eq(d.m_strSide, "d", "a member set in the derived __init")
  check.eq(d.m_nOrderQty, 2147483647, "a default")
  check.raises(function() CSingleOrder.__init(d) end, already("CSingleOrder"))
  local w = CSingleOrderVec()
  w:push_back(d)
  check.eq(w:at(0).m_strSide, "d", "shared into a Vec")
end)

check.finish()
