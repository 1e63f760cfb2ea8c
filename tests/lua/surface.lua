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

check.finish()
