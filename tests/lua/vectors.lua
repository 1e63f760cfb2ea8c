-- The vector classes: CSingleOrderVec shares records, CSingleOrderObjVec
-- holds copies and hands out its elements themselves; VBool..VString hold
-- values. Subscripts count from 0.
local check = require("check")

local SUBSCRIPT = "invalid vector<T> subscript"

local function order(side)
  local o = CSingleOrder()
  o.m_strSide = side
  return o
end

-- Every vector class with a maker of distinct elements and a reader that
-- tells them apart.
local kinds = {
  { "VBool", VBool, function(i) return i % 2 == 0 end, function(x) return x end },
  { "VInt", VInt, function(i) return i * 7 end, function(x) return x end },
  { "VDouble", VDouble, function(i) return i + 0.5 end, function(x) return x end },
  { "VString", VString, function(i) return "s" .. i end, function(x) return x end },
  { "CSingleOrderVec", CSingleOrderVec, function(i) return order("v" .. i) end, function(x) return x.m_strSide end },
  { "CSingleOrderObjVec", CSingleOrderObjVec, function(i) return order("o" .. i) end, function(x) return x.m_strSide end },
  { "CAccountInfoVec", CAccountInfoVec, function(i) local a = CAccountInfo() a.m_nAccountType = i return a end,
    function(x) return x.m_nAccountType end },
  { "CAlgorithmsParamNodeObjVec", CAlgorithmsParamNodeObjVec,
    function(i) local p = CAlgorithmsParamNode() p.m_strName = "p" .. i return p end, function(x) return x.m_strName end },
}

check.each("size, push_back and at", kinds, function(k)
  local make, read = k[3], k[4]
  local v = k[2]()
  check.eq(v:size(), 0, "new vector")
  for i = 0, 4 do v:push_back(make(i)) end
  check.eq(v:size(), 5, "after five push_backs")
  for i = 0, 4 do check.eq(read(v:at(i)), read(make(i)), "at(" .. i .. ")") end
end)

check.each("at past the end raises and leaves the vector as it was", kinds, function(k)
  local make, read = k[3], k[4]
  local v = k[2]()
  check.raises(function() return v:at(0) end, SUBSCRIPT)
  check.eq(v:size(), 0, "empty vector after at(0)")
  for i = 0, 2 do v:push_back(make(i)) end
  check.raises(function() return v:at(v:size()) end, SUBSCRIPT)
  check.raises(function() return v:at(1000000) end, SUBSCRIPT)
  check.raises(function() return v:at(-1) end, SUBSCRIPT)
  check.eq(v:size(), 3, "size after the failed calls")
  check.eq(read(v:at(v:size() - 1)), read(make(2)), "at(size() - 1) is the last")
end)

check.case("Vec shares the record, ObjVec copies it", function()
  local r = order("1")
  local vec, obj = CSingleOrderVec(), CSingleOrderObjVec()
  vec:push_back(r)
  obj:push_back(r)
  r.m_strSide = "2"
  check.eq(obj:at(0).m_strSide, "1", "ObjVec element keeps the old value")
  check.eq(vec:at(0).m_strSide, "2", "Vec element shows the change")
end)

check.case("writing through at() changes the element", function()
  local r = order("1")
  local vec, obj = CSingleOrderVec(), CSingleOrderObjVec()
  vec:push_back(r)
  obj:push_back(r)
  obj:at(0).m_strSide = "9"
  vec:at(0).m_strSide = "8"
  check.eq(obj:at(0).m_strSide, "9", "ObjVec element")
  check.eq(r.m_strSide, "8", "the shared record")
  check.eq(obj:at(0):getString(CSingleOrder_m_strSide), "9", "methods see the element")
end)

check.case("an ObjVec element kept across many push_backs", function()
  local v = CSingleOrderObjVec()
  v:push_back(order("first"))
  local e = v:at(0)
  for i = 1, 2000 do v:push_back(order(tostring(i))) end
  check.eq(e.m_strSide, "first", "read after the storage moved")
  e.m_strSide = "changed"
  check.eq(v:at(0).m_strSide, "changed", "written after the storage moved")
  check.eq(v:at(2000).m_strSide, "2000", "the last element")
end)

check.case("an ObjVec element keeps its vector alive", function()
  local e
  do
    local v = CSingleOrderObjVec()
    v:push_back(order("kept"))
    e = v:at(0)
  end
  collectgarbage()
  collectgarbage()
  check.eq(e.m_strSide, "kept", "after the vector's own object is collected")
end)

check.case("a Vec element keeps its record after the vector is collected", function()
  local e
  do
    local v = CSingleOrderVec()
    v:push_back(order("shared"))
    e = v:at(0)
  end
  collectgarbage()
  collectgarbage()
  check.eq(e.m_strSide, "shared", "record")
end)

check.case("an ObjVec can push its own element", function()
  local v = CSingleOrderObjVec()
  v:push_back(order("a"))
  for _ = 1, 10 do v:push_back(v:at(0)) end
  check.eq(v:size(), 11, "size")
  for i = 0, 10 do check.eq(v:at(i).m_strSide, "a", "at(" .. i .. ")") end
end)

check.case("Vec holds null records as nil", function()
  local v = CSingleOrderVec()
  v:push_back(CSingleOrder_NULL)
  v:push_back(nil)
  v:push_back(order("x"))
  check.eq(v:size(), 3, "size")
  check.eq(v:at(0), nil, "at(0)")
  check.eq(v:at(1), nil, "at(1)")
  check.eq(v:at(2).m_strSide, "x", "at(2)")
end)

check.case("Vec takes records made by the host", function()
  local v = CSingleOrderVec()
  local r = createDefault(QV_CSingleOrder)
  v:push_back(r)
  r.m_strSide = "host"
  check.eq(v:at(0).m_strSide, "host", "shared")
end)

check.case("an ObjVec element cannot be shared into a Vec", function()
  local obj = CSingleOrderObjVec()
  obj:push_back(order("1"))
  local vec = CSingleOrderVec()
  check.raises(function() vec:push_back(obj:at(0)) end, "the record is an element of an object vector, not a shared record")
  check.eq(vec:size(), 0, "Vec unchanged")
end)

check.each("elements of the wrong type are refused", {
  { "VInt", VInt, "1" },
  { "VString", VString, 1 },
  { "VBool", VBool, 1 },
  { "CSingleOrderVec", CSingleOrderVec, CAccountInfo() },
  { "CSingleOrderObjVec", CSingleOrderObjVec, CAccountInfo() },
  { "CSingleOrderObjVec", CSingleOrderObjVec, nil },
}, function(row)
  local v = row[2]()
  check.raises(function() v:push_back(row[3]) end, nil, { "No matching overload" })
  check.eq(v:size(), 0, "size")
end)

check.finish()
