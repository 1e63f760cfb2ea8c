-- The vector members from scripts: CAlgorithmHelp's texts and parameter
-- records, CAlgoGroupTradeParam's markets, instruments, volumes, operation
-- and price types. Every one is read as a reference into the record (which
-- it keeps alive) and written as a copy; elements of the parameter-record
-- vectors are the elements themselves.
local check = require("check")

local SUBSCRIPT = "invalid vector<T> subscript"
local GONE = "the vector element no longer exists"

local classOf, collect = check.classOf, check.collect

local param = check.param
local function nameOf(x) return x.m_strName end
local function same(x) return x end

-- The elements of a vector as a list, read with `read`.
local function elements(v, read)
  local out = {}
  for i = 0, v:size() - 1 do out[#out + 1] = read(v:at(i)) end
  return out
end

-- The ten vector properties: the record, the member, the class of the
-- reference, a maker of element i, a reader, and the by-field-id getter that
-- shows the record's member independently of the property (nil for the
-- record vectors, which have none).
local vectors = {
  { "CAlgorithmHelp.m_algorithm", CAlgorithmHelp, "m_algorithm", "VString", function(i) return "alg" .. i end, same,
    "getVString" },
  { "CAlgorithmHelp.m_customParams", CAlgorithmHelp, "m_customParams", "VString", function(i) return "cp" .. i end,
    same, "getVString" },
  { "CAlgorithmHelp.m_note", CAlgorithmHelp, "m_note", "VString", function(i) return "note" .. i end, same,
    "getVString" },
  { "CAlgorithmHelp.m_algorithmNode", CAlgorithmHelp, "m_algorithmNode", "CAlgorithmsParamNodeObjVec",
    function(i) return param("an" .. i) end, nameOf },
  { "CAlgorithmHelp.m_customParamsNode", CAlgorithmHelp, "m_customParamsNode", "CAlgorithmsParamNodeObjVec",
    function(i) return param("cn" .. i) end, nameOf },
  { "CAlgoGroupTradeParam.m_strMarket", CAlgoGroupTradeParam, "m_strMarket", "VString",
    function(i) return i % 2 == 0 and "SH" or "SZ" end, same, "getVString" },
  { "CAlgoGroupTradeParam.m_strInstrument", CAlgoGroupTradeParam, "m_strInstrument", "VString",
    function(i) return string.format("6%05d", i) end, same, "getVString" },
  { "CAlgoGroupTradeParam.m_nVolume", CAlgoGroupTradeParam, "m_nVolume", "VDouble", function(i) return i * 100 + 0.5 end,
    same, "getVDouble" },
  { "CAlgoGroupTradeParam.m_eOperationType", CAlgoGroupTradeParam, "m_eOperationType", "VEOperationType",
    function(i) return i + 1 end, same, "getVInt" },
  { "CAlgoGroupTradeParam.m_ePriceType", CAlgoGroupTradeParam, "m_ePriceType", "VEPriceType",
    function(i) return 10 - i end, same, "getVInt" },
}

require("vector_properties")(vectors)

local withGetters = {}
for _, row in ipairs(vectors) do
  if row[7] then withGetters[#withGetters + 1] = row end
end
check.each("the by-field-id getters see what the property wrote", withGetters, function(row)
  local getter, name, make = row[7], row[3], row[5]
  local r = row[2]()
  r[name]:push_back(make(1))
  r[name]:push_back(make(2))
  local copy = r[getter](r, _G[(row[1]:gsub("%.", "_"))])
  check.list(elements(copy, same), { make(1), make(2) }, getter)
end)

check.each("a vector of another type is refused", {
  { CAlgorithmHelp, "m_algorithm", function() return VDouble() end },
  { CAlgorithmHelp, "m_algorithmNode", function() return CAlgorithmsParamNodeVec() end },
  { CAlgorithmHelp, "m_customParamsNode", function() return CSingleOrderObjVec() end },
  { CAlgoGroupTradeParam, "m_nVolume", function() return VInt() end },
  { CAlgoGroupTradeParam, "m_eOperationType", function() return CAlgoGroupTradeParam().m_ePriceType end },
  { CAlgoGroupTradeParam, "m_ePriceType", function() return VInt() end },
  { CAlgoGroupTradeParam, "m_strMarket", function() return {} end },
}, function(row)
  local r = row[1]()
  check.raises(function() r[row[2]] = row[3]() end, nil, { "No matching overload" })
  check.eq(r[row[2]]:size(), 0, "unchanged")
end)

check.case("parameter records: push_back copies, at() is the element itself", function()
  local h = CAlgorithmHelp()
  local p = param("slices")
  h.m_algorithmNode:push_back(p)
  p.m_strName = "changed later"
  check.eq(h.m_algorithmNode:at(0).m_strName, "slices", "the element is a copy")
  h.m_algorithmNode:at(0).m_strDisplayName = "Slices"
  h.m_algorithmNode:at(0).m_dMin = 1
  h.m_algorithmNode:at(0).m_bRequired = true
  local e = h.m_algorithmNode:at(0)
  check.eq(e.m_strDisplayName, "Slices", "written through at(0)")
  check.eq(e.m_dMin, 1, "m_dMin")
  check.eq(e.m_bRequired, true, "m_bRequired")
  check.eq(e:getKey(), "slices", "the element's key")
  local doc = toBson(h, 2)
  check.truthy(doc:binaryEqual(BSONObj(
    '{ "3" : [ { "0" : "slices", "1" : "Slices", "4" : 1.0, "6" : true } ] }')), "v2: " .. doc:jsonString())
end)

check.case("an element kept across push_backs that move the storage", function()
  local h = CAlgorithmHelp()
  h.m_customParamsNode:push_back(param("first"))
  local e = h.m_customParamsNode:at(0)
  for i = 1, 2000 do h.m_customParamsNode:push_back(param("p" .. i)) end
  check.eq(e.m_strName, "first", "read after the storage moved")
  e.m_strName = "changed"
  check.eq(h.m_customParamsNode:at(0).m_strName, "changed", "written after the storage moved")
  check.eq(h.m_customParamsNode:at(2000).m_strName, "p2000", "the last element")
end)

check.case("an element kept across reassignment of the member", function()
  local h = CAlgorithmHelp()
  h.m_algorithmNode:push_back(param("a0"))
  h.m_algorithmNode:push_back(param("a1"))
  local e1 = h.m_algorithmNode:at(1)
  local e1again = h.m_algorithmNode:at(1)
  local longer = CAlgorithmsParamNodeObjVec()
  for i = 0, 2 do longer:push_back(param("n" .. i)) end
  h.m_algorithmNode = longer
  -- The element is the member's element at its index, whatever the member holds.
  check.eq(e1.m_strName, "n1", "the member's element at the same index")
  e1.m_strName = "written"
  check.eq(h.m_algorithmNode:at(1).m_strName, "written", "written into the member")
  check.eq(longer:at(1).m_strName, "n1", "not into the vector written from")
  h.m_algorithmNode = CAlgorithmsParamNodeObjVec()
  check.raises(function() return e1.m_strName end, GONE)
  check.raises(function() e1.m_strName = "x" end, GONE)
  check.raises(function() return e1:getKey() end, GONE)
  -- tostring and == reach the element too, through luabind's own answers.
  local e0 = h.m_customParamsNode
  check.raises(function() return tostring(e1) end, GONE)
  check.raises(function() return e1 == e1again end, GONE)
  check.raises(function() return h.m_algorithmNode == e1 end, GONE)
  check.raises(function() return "element " .. tostring(e1) end, GONE)
  check.eq(tostring(e0):sub(1, 34), "CAlgorithmsParamNodeObjVec object:", "a live handle still has its text")
  check.truthy(e0 ~= h.m_algorithmNode, "live handles still compare")
  check.eq(h.m_algorithmNode:size(), 0, "the member is empty")
  h.m_algorithmNode:push_back(param("b0"))
  h.m_algorithmNode:push_back(param("b1"))
  check.eq(e1.m_strName, "b1", "valid again once the index exists")
end)

check.case("an element of a vector that a read from BSON shrank", function()
  local h = CAlgorithmHelp()
  for i = 0, 2 do h.m_algorithmNode:push_back(param("a" .. i)) end
  local e2 = h.m_algorithmNode:at(2)
  local v = h.m_algorithmNode
  h:bsonValueFromObj(BSONObj('{ "3" : [ { "0" : "x" } ] }'))
  check.eq(v:size(), 1, "the member read one element")
  check.eq(v:at(0).m_strName, "x", "read into the element already there")
  check.raises(function() return e2.m_strName end, GONE)
end)

check.case("elements and vectors kept after their owner is dropped", function()
  local e, v, names
  do
    local h = CAlgorithmHelp()
    h.m_algorithmNode:push_back(param("kept"))
    h.m_note:push_back("note")
    e = h.m_algorithmNode:at(0)
    v = h.m_algorithmNode
    names = h.m_note
  end
  collect()
  check.eq(e.m_strName, "kept", "the element")
  v:push_back(param("second"))
  check.eq(v:at(1).m_strName, "second", "the vector")
  check.eq(e.m_strName, "kept", "the element after the vector grew")
  names:push_back("more")
  check.eq(names:at(1), "more", "a string vector")
end)

check.case("an element pushed into its own vector", function()
  local h = CAlgorithmHelp()
  h.m_algorithmNode:push_back(param("self"))
  for _ = 1, 20 do h.m_algorithmNode:push_back(h.m_algorithmNode:at(0)) end
  check.eq(h.m_algorithmNode:size(), 21, "size")
  for i = 0, 20 do check.eq(h.m_algorithmNode:at(i).m_strName, "self", "at(" .. i .. ")") end
  h.m_customParamsNode = h.m_algorithmNode
  h.m_algorithmNode = h.m_algorithmNode
  check.eq(h.m_customParamsNode:size(), 21, "copied between members")
  check.eq(h.m_algorithmNode:size(), 21, "assigned to itself")
end)

-- ---------------------------------------------------------------- enumeration vectors

check.case("an enumeration vector refuses what is not a number", function()
  local g = CAlgoGroupTradeParam()
  check.raises(function() g.m_eOperationType:push_back("buy") end, nil, { "No matching overload" })
  check.raises(function() g.m_ePriceType:push_back(nil) end, nil, { "No matching overload" })
  check.eq(g.m_eOperationType:size() + g.m_ePriceType:size(), 0, "unchanged")
end)

check.case("an enumeration vector read from BSON: [1, 2.7, \"x\"] gives [1, 2, 0]", function()
  local g = createFromBson(QV_CAlgoGroupTradeParam, BSONObj('{ "10" : [ 1, 2.7, "x" ] }'), 2)
  check.list(elements(g.m_eOperationType, same), { 1, 2, 0 }, "m_eOperationType")
  check.eq(g.m_ePriceType:size(), 0, "m_ePriceType")
end)

-- ---------------------------------------------------------------- both records filled

local function filledHelp()
  local h = CAlgorithmHelp()
  h.m_algorithm:push_back("VWAP")
  h.m_algorithm:push_back("")
  h.m_customParams:push_back("start")
  h.m_note:push_back("a\0b")
  local p = param("start")
  p.m_strType = "time"
  p.m_dMax = 150000
  h.m_algorithmNode:push_back(p)
  h.m_algorithmNode:push_back(param("end"))
  h.m_customParamsNode:push_back(param("rate"))
  h.m_customParamsNode:at(0).m_bRequired = true
  return h
end

local function filledGroup()
  local g = CAlgoGroupTradeParam()
  g.m_strAccountID = "8800"
  g.m_strOrderType = "TWAP"
  for _, m in ipairs({ "SH", "SZ" }) do g.m_strMarket:push_back(m) end
  for _, i in ipairs({ "600000", "000001" }) do g.m_strInstrument:push_back(i) end
  for _, v in ipairs({ 100, 250.5 }) do g.m_nVolume:push_back(v) end
  for _, o in ipairs({ 1, 2 }) do g.m_eOperationType:push_back(o) end
  for _, p in ipairs({ 0, 3 }) do g.m_ePriceType:push_back(p) end
  g.m_nOrderNum = 2
  return g
end

local function checkHelp(h, what)
  check.list(elements(h.m_algorithm, same), { "VWAP", "" }, what .. " m_algorithm")
  check.list(elements(h.m_customParams, same), { "start" }, what .. " m_customParams")
  check.eq(h.m_note:size(), 1, what .. " m_note size")
  check.list(elements(h.m_algorithmNode, nameOf), { "start", "end" }, what .. " m_algorithmNode")
  check.eq(h.m_algorithmNode:at(0).m_strType, "time", what .. " m_algorithmNode[0].m_strType")
  check.eq(h.m_algorithmNode:at(0).m_dMax, 150000, what .. " m_algorithmNode[0].m_dMax")
  check.eq(h.m_algorithmNode:at(1).m_dMax, check.DBL_MAX, what .. " m_algorithmNode[1].m_dMax")
  check.list(elements(h.m_customParamsNode, nameOf), { "rate" }, what .. " m_customParamsNode")
  check.eq(h.m_customParamsNode:at(0).m_bRequired, true, what .. " m_customParamsNode[0].m_bRequired")
end

local function checkGroup(g, what)
  check.eq(g.m_strAccountID, "8800", what .. " m_strAccountID")
  check.eq(g.m_strOrderType, "TWAP", what .. " m_strOrderType")
  check.list(elements(g.m_strMarket, same), { "SH", "SZ" }, what .. " m_strMarket")
  check.list(elements(g.m_strInstrument, same), { "600000", "000001" }, what .. " m_strInstrument")
  check.list(elements(g.m_nVolume, same), { 100, 250.5 }, what .. " m_nVolume")
  check.list(elements(g.m_eOperationType, same), { 1, 2 }, what .. " m_eOperationType")
  check.list(elements(g.m_ePriceType, same), { 0, 3 }, what .. " m_ePriceType")
  check.eq(g.m_nOrderNum, 2, what .. " m_nOrderNum")
  check.eq(g:getKey(), "2", what .. " key")
end

check.case("both records filled through the properties read back", function()
  checkHelp(filledHelp(), "CAlgorithmHelp")
  check.eq(filledHelp().m_note:at(0), "a\0b", "a string with a zero byte, in the record")
  checkGroup(filledGroup(), "CAlgoGroupTradeParam")
end)

check.each("both records through BSON and back", { { "v1", 1 }, { "v2", 2 } }, function(row)
  local format = row[2]
  local h = createFromBson(QV_CAlgorithmHelp, toBson(filledHelp(), format), format)
  check.eq(classOf(h), "CAlgorithmHelp", "class")
  checkHelp(h, row[1])
  -- BSON keeps a string up to its first zero byte.
  check.eq(h.m_note:at(0), "a", row[1] .. " m_note")
  local g = createFromBson(QV_CAlgoGroupTradeParam, toBson(filledGroup(), format), format)
  check.eq(classOf(g), "CAlgoGroupTradeParam", "class")
  checkGroup(g, row[1])
  check.truthy(toBson(g, format):binaryEqual(toBson(filledGroup(), format)), row[1] .. ": written again, the same bytes")
end)

check.case("v2 of a group trade holding only volumes", function()
  local g = CAlgoGroupTradeParam()
  g.m_nVolume:push_back(100)
  g.m_nVolume:push_back(200)
  local doc = toBson(g, 2)
  check.truthy(doc:binaryEqual(BSONObj('{ "4" : [ 100.0, 200.0 ] }')), "v2: " .. doc:jsonString())
end)

check.case("copies of the records own their vectors", function()
  local helps = CAlgorithmHelpObjVec()
  local h = filledHelp()
  helps:push_back(h)
  h.m_algorithmNode:at(0).m_strName = "changed"
  h.m_note:push_back("more")
  check.eq(helps:at(0).m_algorithmNode:at(0).m_strName, "start", "the copy's parameter record")
  check.eq(helps:at(0).m_note:size(), 1, "the copy's string vector")
  local groups = CAlgoGroupTradeParamVec()
  local g = filledGroup()
  groups:push_back(g)
  g.m_ePriceType:push_back(9)
  check.eq(groups:at(0).m_ePriceType:size(), 3, "a shared record is the same record")
end)

check.finish()
