-- The whole script surface of the fourteen records, seen from a script:
-- each class with its properties and the twelve methods, its two
-- containers, and every property named by a field-id global.
local check = require("check")

-- Class name, type id, members: the counts the host's screens are built for.
local classes = {
  { "CSingleOrder", 20301, 26 }, { "CSingleOrderReport", 20302, 34 }, { "CSubOrderReports", 20303, 30 },
  { "CAlgoMiscInfo", 20304, 4 }, { "CAlgoTaskStockInfo", 20305, 25 }, { "CAlgoCmdStockInfo", 20306, 15 },
  { "CAlgoPerformDataTask", 20307, 10 }, { "CAlgoPerformDataCommand", 20308, 6 }, { "CAlgorithmHelp", 20309, 5 },
  { "CAlgoGroupTradeParam", 20310, 13 }, { "CAlgoActionRecord", 20311, 11 }, { "CAccountAlgoPerformData", 20313, 17 },
  { "CAccountPerformData", 20315, 41 }, { "CStockPerformData", 20317, 25 },
}
local methods = { "getStructDes", "getBool", "getInt", "getDouble", "getString", "getVBool", "getVInt",
                  "getVDouble", "getVString", "getKey", "bsonValueFromObj", "toString" }

-- The properties a class adds to those of IData (the host's m_strInfo).
local function ownAttributes(obj)
  local out = {}
  for _, a in ipairs(class_info(obj).attributes) do
    if a ~= "m_strInfo" then out[#out + 1] = a end
  end
  return out
end

local function set(list)
  local s = {}
  for _, v in ipairs(list) do s[v] = true end
  return s
end

check.case("fourteen classes, 262 properties, 262 field-id globals in all", function()
  local props, globals = 0, 0
  for _, c in ipairs(classes) do
    local attrs = ownAttributes(_G[c[1]]())
    props = props + #attrs
    for k, v in pairs(_G) do
      if type(k) == "string" and k:sub(1, #c[1] + 3) == c[1] .. "_m_" then globals = globals + 1 end
    end
  end
  check.eq(#classes, 14, "classes")
  check.eq(props, 262, "properties")
  check.eq(globals, 262, "field-id globals")
end)

check.each("a class: its properties are its members, with a field-id global each", classes, function(c)
  local name, typeId, count = c[1], c[2], c[3]
  local r = _G[name]()
  local info = class_info(r)
  check.eq(info.name, name, "class name")
  local own = ownAttributes(r)
  check.eq(#own, count, "properties")
  check.eq(rawget(_G, "QV_" .. name), typeId, "QV_" .. name)
  local attrs = set(own)
  local members = check.members(typeId)
  check.eq(#members, count, "descriptor members")
  for pos, m in ipairs(members) do
    check.truthy(attrs[m.name], name .. "." .. m.name .. " is a property")
    check.eq(rawget(_G, name .. "_" .. m.name), typeId * 100 + pos, name .. "_" .. m.name)
  end
  check.eq(rawget(_G, name .. "_NULL"), nil, name .. "_NULL")
end)

check.each("a class has the twelve methods", classes, function(c)
  local r = _G[c[1]]()
  local have, count = class_info(r).methods, 0
  for _, m in ipairs(methods) do check.eq(type(have[m]), "function", c[1] .. ":" .. m) end
  for k in pairs(have) do
    if k ~= "__init" then count = count + 1 end
  end
  check.eq(count, 12, c[1] .. " methods")
end)

check.each("a class's containers: Vec shares, ObjVec copies", classes, function(c)
  local name = c[1]
  local r = _G[name]()
  local vec, objs = _G[name .. "Vec"](), _G[name .. "ObjVec"]()
  vec:push_back(r)
  objs:push_back(r)
  check.eq(vec:size(), 1, name .. "Vec size")
  check.eq(objs:size(), 1, name .. "ObjVec size")
  r.m_strInfo = "changed after push_back"
  check.eq(vec:at(0).m_strInfo, "changed after push_back", "a Vec element is the record itself")
  check.eq(objs:at(0).m_strInfo, "", "an ObjVec element is a copy")
  check.eq(class_info(objs:at(0)).name, name, "an element is a " .. name)
  check.raises(function() return vec:at(1) end, "invalid vector<T> subscript")
  check.raises(function() return objs:at(1) end, "invalid vector<T> subscript")
end)

check.each("getKey of a default record from a script matches the class's key text", classes, function(c)
  local r = _G[c[1]]()
  check.eq(r:getKey(), createDefault(c[2]):getKey(), c[1] .. " key")
end)

-- No class defines an operator. Each still raises a plain error, with the
-- object on either side: luabind's own would abort the process when the
-- left operand is no object (1 < r, "side: " .. r), and leak its message
-- otherwise (the sanitizer build catches that).
local operators = {
  { "__lt", function(x) return 1 < x end }, { "__lt", function(x) return x < 1 end },
  { "__le", function(x) return {} <= x end }, { "__le", function(x) return x <= x end },
  { "__concat", function(x) return "side: " .. x end }, { "__concat", function(x) return x .. "" end },
  { "__add", function(x) return 1 + x end }, { "__sub", function(x) return x - 1 end },
  { "__mul", function(x) return 2 * x end }, { "__div", function(x) return x / 2 end },
  { "__mod", function(x) return 5 % x end }, { "__pow", function(x) return x ^ 2 end },
  { "__unm", function(x) return -x end }, { "__len", function(x) return #x end },
  { "__call", function(x) return x() end },
}
local function objectsOf(c)
  local name = c[1]
  local objs = _G[name .. "ObjVec"]()
  objs:push_back(_G[name]())
  return { { name, _G[name]() }, { name .. "Vec", _G[name .. "Vec"]() }, { name .. "ObjVec", objs },
           { name .. " (an ObjVec element)", objs:at(0), name }, { name .. " (from the host)", createDefault(c[2]), name } }
end
check.each("an operator no class defines raises, with the object on either side", classes, function(c)
  for _, o in ipairs(objectsOf(c)) do
    local class = o[3] or o[1]
    for _, op in ipairs(operators) do
      check.raises(function() return op[2](o[2]) end, "class " .. class .. ": no " .. op[1] .. " operator defined.")
    end
    check.truthy(o[2] == o[2], o[1] .. " equals itself")
    check.eq(tostring(o[2]):sub(1, #class + 8), class .. " object:", o[1] .. " tostring")
  end
end)

check.each("the host's classes too", {
  { "VInt", VInt }, { "VString", VString }, { "BSONObj", BSONObj },
  { "CAccountInfo", CAccountInfo }, { "CAlgorithmsParamNodeObjVec", CAlgorithmsParamNodeObjVec },
}, function(row)
  local x = row[2]()
  for _, op in ipairs(operators) do
    check.raises(function() return op[2](x) end, "class " .. row[1] .. ": no " .. op[1] .. " operator defined.")
  end
end)

check.case("an operator a script gives an object itself is used, on either side", function()
  local r = CSingleOrder()
  r.__lt = function(a, b) return rawequal(b, r) end
  r.__concat = function(a, b) return "joined" end
  check.eq(1 < r, true, "1 < r")
  check.eq("side: " .. r, "joined", "'side: ' .. r")
  check.raises(function() return 1 + r end, "class CSingleOrder: no __add operator defined.")
end)

check.finish()
