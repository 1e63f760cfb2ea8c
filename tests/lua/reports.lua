-- CSingleOrderReport, CSubOrderReports, CAlgoMiscInfo and CAlgoActionRecord
-- from scripts: every kind of property, the field-id globals, keys, BSON
-- both ways and the Vec/ObjVec containers.
local check = require("check")
local EQV = check.EQV
local INT_MAX, DBL_MAX = check.INT_MAX, check.DBL_MAX

local classes = {
  { name = "CSingleOrderReport", class = CSingleOrderReport, typeId = 20302, members = 34,
    Vec = CSingleOrderReportVec, ObjVec = CSingleOrderReportObjVec, text = "m_strSymbol" },
  { name = "CSubOrderReports", class = CSubOrderReports, typeId = 20303, members = 30,
    Vec = CSubOrderReportsVec, ObjVec = CSubOrderReportsObjVec, text = "m_strSymbol" },
  { name = "CAlgoMiscInfo", class = CAlgoMiscInfo, typeId = 20304, members = 4,
    Vec = CAlgoMiscInfoVec, ObjVec = CAlgoMiscInfoObjVec, text = "m_strOtherInfo" },
  { name = "CAlgoActionRecord", class = CAlgoActionRecord, typeId = 20311, members = 11,
    Vec = CAlgoActionRecordVec, ObjVec = CAlgoActionRecordObjVec, text = "m_strOtherInfo" },
}

-- Per member kind: a value other than any default, a value of a wrong type,
-- and the by-field-id getter.
local samples = {
  [EQV.STRING] = { value = "S1____x", wrong = 5, getter = "getString" },
  [EQV.INT] = { value = -42, wrong = "12x", getter = "getInt" },
  [EQV.DOUBLE] = { value = 10.25, wrong = "10.25x", getter = "getDouble" },
  [EQV.BOOL] = { value = true, wrong = 1, getter = "getBool" },
  [EQV.ENUM] = { value = 12345, wrong = "x", getter = "getInt" },
}

check.each("the class, its descriptor and its type-id global", classes, function(c)
  check.eq(_G["QV_" .. c.name], c.typeId, "QV_" .. c.name)
  local r = c.class()
  local des = r:getStructDes()
  check.eq(des.m_nTypeId, c.typeId, "type id")
  check.eq(des.m_strName, c.name, "name")
  check.eq(des:fieldCount(), c.members, "members")
  check.eq(toBson(r, 2):isEmpty(), true, "a new record is all defaults")
  check.eq(toBson(r, 1):nFields(), c.members, "v1 writes every member")
  check.eq(_G[c.name .. "_NULL"], nil, c.name .. "_NULL")
  check.eq(r:toString(), c.name .. " " .. toBson(r, 1):jsonString(), "toString")
end)

check.each("toString shows the members as JSON", {
  { name = "CSingleOrderReport", CSingleOrderReport, { m_eTaskStatus = 3, m_bCancelSingleOrder = true },
    { '"m_eTaskStatus" : 3', '"m_bCancelSingleOrder" : true', '"m_nTImeInForce" : 2147483647' } },
  { name = "CSubOrderReports", CSubOrderReports, { m_bManualOrder = true },
    { '"m_bManualOrder" : true', '"m_dAvgPx" : 1.7976931348623157e+308' } },
  { name = "CAlgoMiscInfo", CAlgoMiscInfo, { m_strMDStatus = "up" },
    { '{ "m_strFIXStatus" : "", ', '"m_strMDStatus" : "up" }' } },
  { name = "CAlgoActionRecord", CAlgoActionRecord, { m_nActionType = 0 }, { '{ "m_nActionType" : 0, ' } },
}, function(row)
  local r = row[1]()
  for k, v in pairs(row[2]) do r[k] = v end
  local s = r:toString()
  for _, part in ipairs(row[3]) do check.truthy(s:find(part, 1, true), part .. " in " .. s) end
end)

check.each("defaults", {
  { "CSingleOrderReport", "m_eTaskStatus", 0 },
  { "CSingleOrderReport", "m_bCancelSingleOrder", false },
  { "CSingleOrderReport", "m_nOrderQty", 2147483647 },
  { "CSingleOrderReport", "m_nTImeInForce", 2147483647 },
  { "CSingleOrderReport", "m_dRealMktRate", 1.7976931348623157e308 },
  { "CSingleOrderReport", "m_strSenderCompID", "" },
  { "CSubOrderReports", "m_bManualOrder", false },
  { "CSubOrderReports", "m_nTImeInForce", 2147483647 },
  { "CSubOrderReports", "m_dAvgPx", 1.7976931348623157e308 },
  { "CAlgoMiscInfo", "m_strMDStatus", "" },
  { "CAlgoActionRecord", "m_nActionType", 2147483647 },
  { "CAlgoActionRecord", "m_strOtherInfo", "" },
}, function(row)
  check.eq(_G[row[1]]()[row[2]], row[3], row[1] .. "." .. row[2])
end)

check.each("every member: written, read back, by field id, nothing else changed", classes, function(c)
  local members = check.members(c.typeId)
  check.eq(#members, c.members, "members in the descriptor")
  local blank = c.class()
  for _, m in ipairs(members) do
    local s = samples[m.type]
    check.truthy(s, m.name .. " has a kind this test knows (" .. tostring(m.type) .. ")")
    local r = c.class()
    r[m.name] = s.value
    check.eq(r[m.name], s.value, m.name)
    check.eq(r[s.getter](r, m.id), s.value, s.getter .. "(" .. m.name .. ")")
    for _, other in ipairs(members) do
      if other.name ~= m.name then
        check.eq(r[other.name], blank[other.name], "after " .. m.name .. ": " .. other.name)
      end
    end
    r[m.name] = blank[m.name]
    check.eq(toBson(r, 2):isEmpty(), true, m.name .. " set back to its default is left out of v2")
  end
end)

check.each("a value of the wrong type is refused and the member kept", classes, function(c)
  local r = c.class()
  for _, m in ipairs(check.members(c.typeId)) do
    local before = r[m.name]
    check.raises(function() r[m.name] = samples[m.type].wrong end)
    check.eq(r[m.name], before, m.name)
  end
end)

check.each("field-id globals", {
  { "CSubOrderReports_m_bManualOrder", 2030330 },
  { "CAlgoActionRecord_m_strOtherInfo", 2031111 },
  { "CSingleOrderReport_m_strBegin", 2030201 },
  { "CSingleOrderReport_m_nTImeInForce", 2030222 },
  { "CSingleOrderReport_m_eTaskStatus", 2030230 },
  { "CSingleOrderReport_m_strPauseResumeFlag", 2030234 },
  { "CSubOrderReports_m_strBegin", 2030301 },
  { "CSubOrderReports_m_nTImeInForce", 2030320 },
  { "CAlgoMiscInfo_m_strFIXStatus", 2030401 },
  { "CAlgoMiscInfo_m_strMDStatus", 2030404 },
  { "CAlgoActionRecord_m_nActionType", 2031101 },
}, function(row)
  check.eq(rawget(_G, row[1]), row[2], row[1])
end)

check.each("one field-id global per member, in member order", classes, function(c)
  local count = 0
  for k in pairs(_G) do
    if type(k) == "string" and k:find("^" .. c.name .. "_m_") then count = count + 1 end
  end
  check.eq(count, c.members, c.name .. "_m_* globals")
  for pos, m in ipairs(check.members(c.typeId)) do
    check.eq(rawget(_G, c.name .. "_" .. m.name), c.typeId * 100 + pos, c.name .. "_" .. m.name)
  end
end)

check.case("no global for a member spelt m_nTimeInForce", function()
  check.eq(rawget(_G, "CSingleOrderReport_m_nTimeInForce"), nil, "report")
  check.eq(rawget(_G, "CSubOrderReports_m_nTimeInForce"), nil, "child report")
  check.eq(CSubOrderReports().m_nTimeInForce, nil, "no such property")
end)

check.case("the enumeration property takes any number and writes it under 29", function()
  local r = CSingleOrderReport()
  for _, v in ipairs({ 3, 12345, -1, 2147483647, 0 }) do
    r.m_eTaskStatus = v
    check.eq(r.m_eTaskStatus, v, "m_eTaskStatus")
    check.eq(r:getInt(CSingleOrderReport_m_eTaskStatus), v, "getInt")
  end
  r.m_eTaskStatus = 2147483647
  r.m_nOrderQty = 2147483647
  check.eq(toBson(r, 2):jsonString(), '{ "29" : 2147483647 }', "v2")
end)

check.each("getKey: the sender comp id, or nothing", {
  { "report", CSingleOrderReport, { m_strSenderCompID = "QV____01", m_nCumDealQty = 5 }, "QV____01" },
  { "report without sender", CSingleOrderReport, { m_nCumDealQty = 5 }, "" },
  { "child report", CSubOrderReports, { m_strSenderCompID = "S2", m_bManualOrder = true }, "S2" },
  { "status texts", CAlgoMiscInfo, { m_strFIXStatus = "connected" }, "" },
  { "action", CAlgoActionRecord, { m_nActionType = 0, m_strActionName = "pause" }, "" },
}, function(row)
  local r = row[2]()
  for k, v in pairs(row[3]) do r[k] = v end
  check.eq(r:getKey(), row[4], "key")
end)

check.each("bsonValueFromObj", {
  { "report v1", CSingleOrderReport, '{"m_eTaskStatus": 6, "m_bCancelSingleOrder": true, "m_dAvgPx": 1.5}',
    { m_eTaskStatus = 6, m_bCancelSingleOrder = true, m_dAvgPx = 1.5 } },
  { "report v2", CSingleOrderReport, '{"29": 2, "30": true, "21": 0}',
    { m_eTaskStatus = 2, m_bCancelSingleOrder = true, m_nTImeInForce = 0 } },
  { "flag from an int is false", CSubOrderReports, '{"m_bManualOrder": true, "m_bManualOrder": 1}',
    { m_bManualOrder = false } },
  { "flag from an int is false, v2", CSubOrderReports, '{"29": true, "29": 1}', { m_bManualOrder = false } },
  { "texts", CAlgoMiscInfo, '{"m_strAlgoStats": "3/12", "3": "up"}',
    { m_strAlgoStats = "3/12", m_strMDStatus = "up" } },
  { "action type", CAlgoActionRecord, '{"0": 0, "m_strText": "why"}', { m_nActionType = 0, m_strText = "why" } },
}, function(row)
  local r = row[2]()
  r:bsonValueFromObj(BSONObj(row[3]))
  for k, v in pairs(row[4]) do check.eq(r[k], v, k) end
end)

check.each("through the registry in both formats", classes, function(c)
  local r = c.class()
  for pos, m in ipairs(check.members(c.typeId)) do
    if pos % 2 == 1 then r[m.name] = samples[m.type].value end
  end
  for _, format in ipairs({ 1, 2 }) do
    local back = createFromBson(c.typeId, toBson(r, format), format)
    for _, m in ipairs(check.members(c.typeId)) do
      check.eq(back[m.name], r[m.name], "format " .. format .. ": " .. m.name)
    end
    check.truthy(toBson(back, format):binaryEqual(toBson(r, format)), "the same bytes again")
  end
end)

check.case("descriptor columns a script can see", function()
  local sub = getStructDes(QV_CSubOrderReports)
  for _, m in ipairs(check.members(QV_CSubOrderReports)) do
    local f = sub:getFieldDes(m.id)
    check.eq(f.m_dWeight, m.name == "m_bManualOrder" and 1.0 or 2.0, m.name .. " weight")
  end
  local status = getStructDes(QV_CSingleOrderReport):getFieldDes(CSingleOrderReport_m_eTaskStatus)
  check.eq(status.m_strTypeName, "qvcore::ETaskFlowOperation", "type text")
  check.eq(status.m_eType, EQV.ENUM, "type code")
  check.eq(status.m_strDesc, "\xC4\xB8\xB5\xA5\xD7\xB4\xCC\xAC", "GBK description")
end)

-- Containers

local function filled(c, text)
  local r = c.class()
  r[c.text] = text
  return r
end

check.each("Vec shares its records, ObjVec copies them", classes, function(c)
  local r = filled(c, "before")
  local vec, obj = c.Vec(), c.ObjVec()
  vec:push_back(r)
  obj:push_back(r)
  r[c.text] = "after"
  check.eq(vec:at(0)[c.text], "after", "Vec element shows the change")
  check.eq(obj:at(0)[c.text], "before", "ObjVec element keeps the old value")
  obj:at(0)[c.text] = "through at"
  check.eq(obj:at(0)[c.text], "through at", "ObjVec element written through at")
  check.eq(r[c.text], "after", "the record pushed is untouched")
end)

check.each("size, at and its subscript error", classes, function(c)
  for _, make in ipairs({ c.Vec, c.ObjVec }) do
    local v = make()
    check.eq(v:size(), 0, "new")
    check.raises(function() return v:at(0) end, "invalid vector<T> subscript")
    for i = 1, 3 do v:push_back(filled(c, "e" .. i)) end
    check.eq(v:size(), 3, "after three")
    check.eq(v:at(v:size() - 1)[c.text], "e3", "last")
    check.raises(function() return v:at(v:size()) end, "invalid vector<T> subscript")
  end
end)

check.case("Vec holds null records as nil and takes records from the registry", function()
  local v = CSubOrderReportsVec()
  v:push_back(CSubOrderReports_NULL)
  v:push_back(createDefault(QV_CSubOrderReports))
  check.eq(v:at(0), nil, "null")
  v:at(1).m_bManualOrder = true
  check.eq(v:at(1).m_bManualOrder, true, "the registry's record")
end)

check.case("a container of one class refuses records of another", function()
  check.raises(function() CAlgoMiscInfoVec():push_back(CAlgoActionRecord()) end, nil, { "No matching overload" })
  check.raises(function() CAlgoActionRecordObjVec():push_back(CAlgoMiscInfo()) end, nil, { "No matching overload" })
end)

check.finish()
