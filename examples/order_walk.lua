-- The road of one parent order: JSON text from a peer, a BSON document, a
-- record built by the registry from its type id, its key text, both BSON
-- formats, and the same record read and changed from this script.
--
-- Run it with the host runner:  qvlua examples/order_walk.lua

local function step(title) print("\n== " .. title) end

step("1. a parent order arrives as JSON and becomes a BSON document (format v1)")
local json = [[{
  "m_strBegin": "FIX.4.2", "m_strSenderCompID": "QVDESK01", "m_strTargetCompID": "ALGO",
  "m_strMessageType": "D", "m_strClOrdID": "20261231-000117", "m_strAccountID": "8800123",
  "m_strSymbol": "600000", "m_strExDestination": "SH", "m_strSide": "1",
  "m_strMarginTradeType": "0", "m_nOrderQty": 120000, "m_strOrdType": "2", "m_dPrice": 10.25,
  "m_strStrategyName": "TWAP", "m_strStrategyParam": "StartTime=09:30:00;EndTime=11:30:00",
  "m_strAccKey": "GTJA____8800123", "a_key_we_do_not_know": true
}]]
local incoming = BSONObj(json)
print(string.format("%d elements, %d bytes", incoming:nFields(), incoming:objsize()))

step("2. the registry builds the record for type id QV_CSingleOrder = " .. QV_CSingleOrder)
local order = createFromBson(QV_CSingleOrder, incoming, 1)
print("class:  " .. class_info(order).name)
print("symbol: " .. order.m_strSymbol .. ", side " .. order.m_strSide .. ", qty " .. order.m_nOrderQty ..
      " @ " .. order.m_dPrice)
print("unset:  m_nTImeInForce = " .. order.m_nTImeInForce .. " (the largest int: not given)")

step("3. key text: sender comp id ____ margin-trading flag ____ strategy name")
print(order:getKey())

step("4. format v1: every member under its name")
print(toBson(order, 1):jsonString())

step("5. format v2: members by position, defaults left out")
local v2 = toBson(order, 2)
print(v2:jsonString())

step("6. the script changes the order and writes v2 again")
order.m_nOrderQty = 80000
order.m_strText = "reduced by the desk"
print(toBson(order, 2):jsonString())

step("7. the framework's view: descriptor and by-field-id getters")
local des = order:getStructDes()
print(string.format("%s: type id %d, %d fields", des.m_strName, des.m_nTypeId, des:fieldCount()))
local f = des:getFieldDes(CSingleOrder_m_nOrderQty)
print(string.format("field %d %s (%s), weight %.1f, v2 key %q", f.m_nId, f.m_strName, f.m_strTypeName,
                    f.m_dWeight, tostring(f.m_nId % 100 - 1)))
print("getInt(CSingleOrder_m_nOrderQty) = " .. order:getInt(CSingleOrder_m_nOrderQty))
print("getString(CSingleOrder_m_strSymbol) = " .. order:getString(CSingleOrder_m_strSymbol))
local ok, err = pcall(function() return order:getInt(CSingleOrder_m_strSymbol) end)
print("getInt of a string member: " .. tostring(err))

step("8. a v2 document read back gives an equal record")
local back = createFromBson(QV_CSingleOrder, v2, 2)
order.m_nOrderQty, order.m_strText = 120000, ""
local same = toBson(back, 1):jsonString() == toBson(order, 1):jsonString()
print("same members as the order: " .. tostring(same) .. ", key " .. back:getKey())

step("9. containers: Vec shares records, ObjVec copies them")
local shared, copies = CSingleOrderVec(), CSingleOrderObjVec()
shared:push_back(order)
copies:push_back(order)
order.m_strSide = "2"
print("after order.m_strSide = \"2\": Vec sees " .. shared:at(0).m_strSide .. ", ObjVec keeps " ..
      copies:at(0).m_strSide)
copies:at(0).m_strSide = "5"
print("ObjVec element changed in place: " .. copies:at(0).m_strSide .. ", size " .. copies:size())
ok, err = pcall(function() return copies:at(copies:size()) end)
print("at(size()): " .. tostring(err))
