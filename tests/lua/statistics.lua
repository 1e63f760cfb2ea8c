-- The statistics records from scripts: CAlgoTaskStockInfo, CAlgoCmdStockInfo,
-- CAccountPerformData and CStockPerformData. Enumeration properties are
-- numbers; m_nBrokerType is an int in one record and an enumeration in
-- another; field-id globals; keys; Vec and ObjVec.
local check = require("check")

local classes = {
  { "CAlgoTaskStockInfo", CAlgoTaskStockInfo, CAlgoTaskStockInfoVec, CAlgoTaskStockInfoObjVec },
  { "CAlgoCmdStockInfo", CAlgoCmdStockInfo, CAlgoCmdStockInfoVec, CAlgoCmdStockInfoObjVec },
  { "CAccountPerformData", CAccountPerformData, CAccountPerformDataVec, CAccountPerformDataObjVec },
  { "CStockPerformData", CStockPerformData, CStockPerformDataVec, CStockPerformDataObjVec },
}

check.each("defaults as the scripts see them", {
  { "CAlgoTaskStockInfo", "m_nGroupID", 2147483647 },
  { "CAlgoTaskStockInfo", "m_dArrivalPrice", 1.7976931348623157e308 },
  { "CAlgoTaskStockInfo", "m_dAveragePrice", 0 },
  { "CAlgoTaskStockInfo", "m_bStockStatus", true },
  { "CAlgoTaskStockInfo", "m_eOrderType", -1 },
  { "CAlgoCmdStockInfo", "m_nBrokerType", 2147483647 },
  { "CAlgoCmdStockInfo", "m_bStockStatus", true },
  { "CAccountPerformData", "m_nBrokerType", 1 },
  { "CAccountPerformData", "m_nProductID", 2147483647 },
  { "CAccountPerformData", "m_strAccKey", "" },
  { "CStockPerformData", "m_nOrderAmount", 0 },
  { "CStockPerformData", "m_strInstrumentName", "" },
}, function(row)
  local r = _G[row[1]]()
  check.eq(r[row[2]], row[3], row[1] .. "." .. row[2])
end)

-- An enumeration and the plain int alike: written as a number, read back as
-- that number, also through getInt; a string is refused and the value kept.
check.each("numeric properties whose declared types differ", {
  { "CAlgoTaskStockInfo", "m_eOrderType", CAlgoTaskStockInfo_m_eOrderType, { 0, 2, -1, 77 } },
  { "CAccountPerformData", "m_nBrokerType", CAccountPerformData_m_nBrokerType, { 0, 3, 1, -5 } },
  { "CAlgoCmdStockInfo", "m_nBrokerType", CAlgoCmdStockInfo_m_nBrokerType, { 1, 0, -2147483648, 2147483647 } },
}, function(row)
  local r = _G[row[1]]()
  check.eq(type(r[row[2]]), "number", "type")
  for _, v in ipairs(row[4]) do
    r[row[2]] = v
    check.eq(r[row[2]], v, "read back")
    check.eq(r:getInt(row[3]), v, "getInt")
  end
  local before = r[row[2]]
  check.raises(function() r[row[2]] = "CREDIT" end)
  check.eq(r[row[2]], before, "kept after a refused write")
end)

check.case("m_nBrokerType: an int in one record, an enumeration in the other", function()
  local plain = getStructDes(QV_CAlgoCmdStockInfo):getFieldDes(CAlgoCmdStockInfo_m_nBrokerType)
  local enum = getStructDes(QV_CAccountPerformData):getFieldDes(CAccountPerformData_m_nBrokerType)
  check.eq(plain.m_strTypeName, "int", "CAlgoCmdStockInfo type text")
  check.eq(plain.m_eType, check.EQV.INT, "CAlgoCmdStockInfo code")
  check.eq(enum.m_strTypeName, "qvcore::EQVBrokerType", "CAccountPerformData type text")
  check.eq(enum.m_eType, check.EQV.ENUM, "CAccountPerformData code")
  check.eq(#plain.m_strDesc, 35, "the 35 GBK bytes of the int's description")
end)

check.each("field-id globals", {
  { "CAlgoTaskStockInfo_m_nGroupID", 2030501 },
  { "CAlgoTaskStockInfo_m_dArrivalPrice", 2030522 },
  { "CAlgoTaskStockInfo_m_eOrderType", 2030525 },
  { "CAlgoCmdStockInfo_m_strAccountID", 2030601 },
  { "CAlgoCmdStockInfo_m_nBrokerType", 2030615 },
  { "CAccountPerformData_m_strProductName", 2031501 },
  { "CAccountPerformData_m_nBrokerType", 2031503 },
  { "CAccountPerformData_m_nOrderAmount", 2031541 },
  { "CStockPerformData_m_strExchangeId", 2031701 },
  { "CStockPerformData_m_nOrderAmount", 2031725 },
}, function(row)
  check.eq(rawget(_G, row[1]), row[2], row[1])
end)

check.each("one field-id global per member, and T_NULL nil", {
  { "CAlgoTaskStockInfo", QV_CAlgoTaskStockInfo, 20305, 25 },
  { "CAlgoCmdStockInfo", QV_CAlgoCmdStockInfo, 20306, 15 },
  { "CAccountPerformData", QV_CAccountPerformData, 20315, 41 },
  { "CStockPerformData", QV_CStockPerformData, 20317, 25 },
}, function(row)
  check.eq(row[2], row[3], "QV_" .. row[1])
  local members = check.members(row[3])
  check.eq(#members, row[4], "members")
  local r = _G[row[1]]()
  for pos, m in ipairs(members) do
    check.eq(rawget(_G, row[1] .. "_" .. m.name), row[3] * 100 + pos, m.name)
    check.truthy(r[m.name] ~= nil, "property " .. m.name)
  end
  check.eq(rawget(_G, row[1] .. "_NULL"), nil, row[1] .. "_NULL")
end)

check.each("getKey", {
  { "CAlgoTaskStockInfo", {}, "2147483647____________________2147483647____2147483647________-1" },
  { "CAlgoTaskStockInfo",
    { m_nGroupID = 7, m_strAccountID = "A", m_strExchangeId = "X", m_strInstrumentId = "I", m_strSide = "S",
      m_nTaskID = 12, m_nCmdID = 3, m_strTradingDay = "D", m_eOrderType = 0, m_dSlippage = 1.5 },
    "7____A____X____I____S____12____3____D____0" },
  { "CAlgoCmdStockInfo", {}, "________________2147483647" },
  { "CAlgoCmdStockInfo", { m_strAccountID = "A", m_nCmdID = 5, m_nBrokerType = 2 }, "A________________5" },
  { "CAccountPerformData", { m_strAccountID = "310000012345" }, "" },
  { "CAccountPerformData", { m_strAccKey = "K____1" }, "K____1" },
  { "CStockPerformData", { m_strInstrumentName = "PFYH", m_dBalance = 10 }, "________" },
  { "CStockPerformData", { m_strExchangeId = "SH", m_strInstrumentId = "600000", m_strSide = "B" }, "SH____600000____B" },
}, function(row)
  local r = _G[row[1]]()
  for k, v in pairs(row[2]) do r[k] = v end
  check.eq(r:getKey(), row[3], "key")
end)

check.each("toBson v2 leaves the defaults out", {
  { "CAlgoTaskStockInfo", {}, {} },
  { "CAlgoTaskStockInfo", { m_dArrivalPrice = 0 }, { "21" } },
  { "CAlgoTaskStockInfo", { m_bStockStatus = false, m_eOrderType = 0 }, { "14", "24" } },
  { "CAlgoTaskStockInfo", { m_bStockStatus = true, m_eOrderType = -1, m_dSlippage = 1e-9 }, {} },
  { "CAlgoCmdStockInfo", { m_nBrokerType = 1 }, { "14" } },
  { "CAccountPerformData", { m_nBrokerType = 0 }, { "2" } },
  { "CAccountPerformData", { m_nBrokerType = 1, m_nProductID = 2147483647 }, {} },
  { "CStockPerformData", { m_nOrderAmount = 1 }, { "24" } },
}, function(row)
  local r = _G[row[1]]()
  for k, v in pairs(row[2]) do r[k] = v end
  local obj = toBson(r, 2)
  check.eq(obj:nFields(), #row[3], "elements written")
  for _, key in ipairs(row[3]) do check.truthy(obj:hasField(key), "has " .. key) end
end)

check.case("the descriptor's value lists and flag maps", function()
  local task = getStructDes(QV_CAlgoTaskStockInfo)
  local deal = task:getFieldDes(CAlgoTaskStockInfo_m_nDealAmount)
  check.eq(deal.m_strValueList, "0,1,2,3,4,5,6,7,8,9,10,12,13", "value list")
  check.eq(deal.m_mFlags[1], true, "flag 1")
  check.eq(deal.m_mFlags[6], true, "flag 6")
  check.eq(deal.m_mFlags[11], true, "flag 11")
  check.eq(deal.m_mFlags[2], nil, "no flag 2")
  check.eq(task:getFieldDes(CAlgoTaskStockInfo_m_eOrderType).m_strValueList, "", "no value list")
  local cmd = getStructDes(QV_CAlgoCmdStockInfo)
  check.eq(cmd:getFieldDes(CAlgoCmdStockInfo_m_nOrderAmount).m_strValueList, "", "CAlgoCmdStockInfo m_nOrderAmount")
  local acc = getStructDes(QV_CAccountPerformData):getFieldDes(CAccountPerformData_m_nOrderAmount)
  check.eq(acc.m_dWeight, 4, "weight")
  check.eq(acc.m_strValueList, "0,1,2,3,4,5,6,7,8,9,10,11,12,13,14", "value list with 11 and 14")
  check.eq(acc.m_mFlags[1], true, "flag 1")
  check.eq(getStructDes(QV_CStockPerformData):getFieldDes(CStockPerformData_m_dSlippageSum).m_dWeight, 2, "weight 2")
end)

check.each("Vec shares, ObjVec copies", classes, function(row)
  local name, T, Vec, ObjVec = row[1], row[2], row[3], row[4]
  local r = T()
  r.m_dSlippage = 1.5  -- a member all four have
  local vec, obj = Vec(), ObjVec()
  vec:push_back(r)
  obj:push_back(r)
  r.m_dSlippage = 2.5
  check.eq(vec:size(), 1, name .. "Vec size")
  check.eq(obj:size(), 1, name .. "ObjVec size")
  check.eq(vec:at(0).m_dSlippage, 2.5, name .. "Vec element is the record")
  check.eq(obj:at(0).m_dSlippage, 1.5, name .. "ObjVec element is a copy")
  obj:at(0).m_dSlippage = 3.5
  check.eq(obj:at(0).m_dSlippage, 3.5, "written through at()")
  check.eq(r.m_dSlippage, 2.5, "the record is not the element")
  check.raises(function() return obj:at(1) end, "invalid vector<T> subscript")
  check.raises(function() return vec:at(1) end, "invalid vector<T> subscript")
  vec:push_back(_G[name .. "_NULL"])
  check.eq(vec:at(1), nil, "a null record")
end)

check.case("ObjVec elements keep their enumeration values", function()
  local v = CAccountPerformDataObjVec()
  for i = 0, 9 do
    local a = CAccountPerformData()
    a.m_nBrokerType = i
    a.m_strAccKey = "acc" .. i
    v:push_back(a)
  end
  for i = 0, 9 do
    check.eq(v:at(i).m_nBrokerType, i, "element " .. i)
    check.eq(v:at(i):getKey(), "acc" .. i, "key " .. i)
  end
end)

check.case("createFromBson reads the enumeration and the int alike", function()
  local t = createFromBson(QV_CAlgoTaskStockInfo, BSONObj('{"24": 2, "21": 0.0, "14": false}'), 2)
  check.eq(t.m_eOrderType, 2, "m_eOrderType")
  check.eq(t.m_dArrivalPrice, 0, "m_dArrivalPrice")
  check.eq(t.m_bStockStatus, false, "m_bStockStatus")
  local c = createFromBson(QV_CAlgoCmdStockInfo, BSONObj('{"m_nBrokerType": 2.9}'), 1)
  check.eq(c.m_nBrokerType, 2, "a Double truncated into the int")
  local a = createFromBson(QV_CAccountPerformData, BSONObj('{"m_nBrokerType": -2.9}'), 1)
  check.eq(a.m_nBrokerType, -2, "a Double truncated into the enumeration")
end)

check.finish()
