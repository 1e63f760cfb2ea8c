-- The performance tree from scripts: a command holds its tasks and its
-- stock records by key, a task its account and its stock records, an
-- account view its per-task stock records. The maps and the account are
-- read as references into the record (keeping its script object alive),
-- written as copies; the records in them are shared.
local check = require("check")

local KEY_ERROR = "invalid map<K, T> key"

local classOf, collect = check.classOf, check.collect

-- The keys of a map in the order keys() gives them, joined by ",".
local function keysOf(m)
  local keys, out = m:keys(), {}
  for i = 0, keys:size() - 1 do out[#out + 1] = keys:at(i) end
  return table.concat(out, ",")
end

local function account(broker, id)
  local a = CAccountInfo()
  a.m_strBrokerID = broker
  a.m_strAccountID = id
  return a
end

local function taskStock(instrument, exchange, side)
  local s = CAlgoTaskStockInfo()
  s.m_nGroupID = 2
  s.m_strAccountID = "8800"
  s.m_strExchangeId = exchange
  s.m_strInstrumentId = instrument
  s.m_strSide = side
  s.m_nTaskID = 1
  s.m_nCmdID = 7
  s.m_strTradingDay = "20240105"
  s.m_eOrderType = 0
  return s
end

local function cmdStock(instrument)
  local s = CAlgoCmdStockInfo()
  s.m_strAccountID = "8800"
  s.m_strExchangeId = "SH"
  s.m_strInstrumentId = instrument
  s.m_strSide = "B"
  s.m_nCmdID = 7
  return s
end

-- The four map properties: the record that holds one, the class of the
-- reference, a maker of a distinct value and what tells values apart.
local function stockAccount(x) return x.m_strAccountID end
local maps = {
  { "CAlgoPerformDataTask.m_mAlgoTaskStockInfos", CAlgoPerformDataTask, "m_mAlgoTaskStockInfos",
    "CAlgoTaskStockInfoMap", function(i) local s = CAlgoTaskStockInfo() s.m_strAccountID = "a" .. i return s end,
    stockAccount },
  { "CAlgoPerformDataCommand.m_mAlgoTaskPerformDatas", CAlgoPerformDataCommand, "m_mAlgoTaskPerformDatas",
    "CAlgoPerformDataTaskMap", function(i) local t = CAlgoPerformDataTask() t.m_nTaskID = i return t end,
    function(x) return x.m_nTaskID end },
  { "CAlgoPerformDataCommand.m_mAlgoCmdStockInfos", CAlgoPerformDataCommand, "m_mAlgoCmdStockInfos",
    "CAlgoCmdStockInfoMap", function(i) local s = CAlgoCmdStockInfo() s.m_strAccountID = "c" .. i return s end,
    stockAccount },
  { "CAccountAlgoPerformData.m_mGroupOrderPerformDatas", CAccountAlgoPerformData, "m_mGroupOrderPerformDatas",
    "CAlgoTaskStockInfoMap", function(i) local s = CAlgoTaskStockInfo() s.m_strAccountID = "g" .. i return s end,
    stockAccount },
}

check.each("a map property is a reference into the record", maps, function(row)
  local name, make, read = row[3], row[5], row[6]
  local r = row[2]()
  check.eq(classOf(r[name]), row[4], "class")
  check.eq(r[name]:size(), 0, "empty by default")
  r[name]:set("k2", make(2))
  r[name]:set("k1", make(1))
  check.eq(r[name]:size(), 2, "set through the reference reaches the record")
  check.eq(read(r[name]:at("k1")), read(make(1)), "at")
  check.eq(read(r[name]:find("k2")), read(make(2)), "find")
  check.eq(keysOf(r[name]), "k1,k2", "keys in map order")
end)

check.each("a map reference keeps the record's script object alive", maps, function(row)
  local name, make, read = row[3], row[5], row[6]
  local r = row[2]()
  r[name]:set("k", make(1))
  local m = r[name]
  r = nil
  collect()
  check.eq(m:size(), 1, "size after the record's object is collected")
  check.eq(read(m:at("k")), read(make(1)), "the entry")
  m:set("k2", make(2))
  check.eq(read(m:find("k2")), read(make(2)), "set after the record's object is collected")
end)

check.each("a map reference of a record the host made", maps, function(row)
  local name, make, read = row[3], row[5], row[6]
  local r = createDefault(_G["QV_" .. row[1]:match("^(%w+)")])
  r[name]:set("k", make(1))
  local m = r[name]
  r = nil
  collect()
  check.eq(classOf(m), row[4], "class")
  check.eq(read(m:at("k")), read(make(1)), "the entry")
end)

check.each("writing a map copies it: a new container, the records shared", maps, function(row)
  local name, make, read = row[3], row[5], row[6]
  local r, source = row[2](), row[2]()
  local shared = make(1)
  source[name]:set("k", shared)
  r[name] = source[name]
  source[name]:set("later", make(2))
  r[name]:set("own", make(3))
  check.eq(keysOf(r[name]), "k,own", "the record's map")
  check.eq(keysOf(source[name]), "k,later", "the source's map")
  local before = read(r[name]:at("k"))
  check.eq(before, read(make(1)), "the copied entry")
  -- Change the shared record through the source; the copy sees it.
  if row[4] == "CAlgoPerformDataTaskMap" then
    shared.m_nTaskID = 99
    check.eq(r[name]:at("k").m_nTaskID, 99, "the shared record")
  else
    source[name]:at("k").m_strAccountID = "changed"
    check.eq(r[name]:at("k").m_strAccountID, "changed", "the shared record")
    check.eq(shared.m_strAccountID, "changed", "the script's own variable")
  end
end)

check.each("a map of another record type is refused", {
  { "m_mAlgoTaskPerformDatas", CAlgoPerformDataCommand, function() return CAlgoCmdStockInfoMap() end },
  { "m_mAlgoCmdStockInfos", CAlgoPerformDataCommand, function() return CAlgoTaskStockInfoMap() end },
  { "m_mAlgoTaskStockInfos", CAlgoPerformDataTask, function() return CAlgoPerformDataTaskMap() end },
  { "m_mGroupOrderPerformDatas", CAccountAlgoPerformData, function() return VString() end },
}, function(row)
  local r = row[2]()
  r[row[1]]:set("kept", nil)
  check.raises(function() r[row[1]] = row[3]() end, nil, { "No matching overload" })
  check.eq(keysOf(r[row[1]]), "kept", "unchanged")
end)

check.case("the same map type in two records: a task's stock records into an account view", function()
  local t, a = CAlgoPerformDataTask(), CAccountAlgoPerformData()
  local s = taskStock("600000", "SH", "B")
  t.m_mAlgoTaskStockInfos:set("s", s)
  a.m_mGroupOrderPerformDatas = t.m_mAlgoTaskStockInfos
  a.m_mGroupOrderPerformDatas:at("s").m_nDealAmount = 100
  check.eq(t.m_mAlgoTaskStockInfos:at("s").m_nDealAmount, 100, "shared record")
  a.m_mGroupOrderPerformDatas:erase("s")
  check.eq(t.m_mAlgoTaskStockInfos:size(), 1, "the task's map is its own")
end)

check.case("the map class: size, keys, at, find, set, erase", function()
  local m = CAlgoTaskStockInfoMap()
  local a, b = taskStock("600000", "SH", "B"), taskStock("000001", "SZ", "S")
  m:set("b", b)
  m:set("a", a)
  m:set("B", a)
  check.eq(m:size(), 3, "size")
  check.eq(keysOf(m), "B,a,b", "keys in byte-wise order")
  check.eq(m:at("a"):getKey(), a:getKey(), "at")
  check.eq(m:find("b").m_strInstrumentId, "000001", "find")
  check.eq(m:find("c"), nil, "find of a missing key")
  check.eq(m:find(""), nil, "find of the empty key")
  check.raises(function() return m:at("c") end, KEY_ERROR)
  check.raises(function() return CAlgoTaskStockInfoMap():at("") end, KEY_ERROR)
  m:set("a", b)
  check.eq(m:size(), 3, "set of a present key replaces")
  check.eq(m:at("a").m_strInstrumentId, "000001", "the new record")
  check.eq(a.m_strInstrumentId, "600000", "the replaced record is left as it was")
  check.eq(m:erase("B"), 1, "erase")
  check.eq(m:erase("B"), 0, "erase of a missing key")
  check.eq(keysOf(m), "a,b", "keys after erase")
  local keys = m:keys()
  m:set("c", a)
  check.eq(keys:size(), 2, "keys() is a copy")
end)

check.case("map keys hold any bytes", function()
  local m = CAlgoCmdStockInfoMap()
  m:set("a\0b", cmdStock("1"))
  m:set("a", cmdStock("2"))
  check.eq(m:size(), 2, "two keys")
  check.eq(m:at("a\0b").m_strInstrumentId, "1", "the key with a zero byte")
  check.eq(m:keys():at(1), "a\0b", "its key text")
end)

check.each("the map methods refuse values of the wrong type", {
  { "a record of another class", function(m) m:set("k", CAlgoCmdStockInfo()) end },
  { "a number for a record", function(m) m:set("k", 5) end },
  { "a number as key to set", function(m) m:set(5, CAlgoTaskStockInfo()) end },
  { "a number as key to find", function(m) return m:find(5) end },
  { "a table as key to erase", function(m) return m:erase({}) end },
}, function(row)
  local m = CAlgoTaskStockInfoMap()
  check.raises(function() row[2](m) end, nil, { "No matching overload" })
  check.eq(m:size(), 0, "unchanged")
end)

check.case("an element of an object vector cannot go into a map", function()
  local v = CAlgoTaskStockInfoObjVec()
  v:push_back(CAlgoTaskStockInfo())
  local m = CAlgoTaskStockInfoMap()
  check.raises(function() m:set("k", v:at(0)) end, "the record is an element of an object vector, not a shared record")
  check.eq(m:size(), 0, "unchanged")
end)

check.case("null values: nil through find and at, an empty document in BSON", function()
  local t = CAlgoPerformDataTask()
  local m = t.m_mAlgoTaskStockInfos
  m:set("n1", nil)
  m:set("n2", CAlgoTaskStockInfo_NULL)
  m:set("s", taskStock("600000", "SH", "B"))
  m:set("s", nil)
  check.eq(m:size(), 3, "null entries count")
  check.eq(keysOf(m), "n1,n2,s", "keys")
  for _, k in ipairs({ "n1", "n2", "s" }) do
    check.eq(m:find(k), nil, "find " .. k)
    check.eq(m:at(k), nil, "at " .. k)
  end
  local v2 = toBson(t, 2)
  check.truthy(v2:binaryEqual(BSONObj('{ "8" : [ "n1", {}, "n2", {}, "s", {} ] }')), "v2: " .. v2:jsonString())
  -- Read back, an empty document is a default record, not a null pointer.
  local back = createFromBson(QV_CAlgoPerformDataTask, v2, 2)
  check.eq(back.m_mAlgoTaskStockInfos:at("n1"):getKey(), CAlgoTaskStockInfo():getKey(), "read back")
end)

check.case("erasing an entry whose record the script holds", function()
  local c = CAlgoPerformDataCommand()
  c.m_mAlgoTaskPerformDatas:set("t", CAlgoPerformDataTask())
  local task = c.m_mAlgoTaskPerformDatas:at("t")
  local stocks = task.m_mAlgoTaskStockInfos
  stocks:set("s", taskStock("600000", "SH", "B"))
  check.eq(c.m_mAlgoTaskPerformDatas:erase("t"), 1, "erased")
  c = nil
  collect()
  task.m_nTaskID = 5
  check.eq(task.m_nTaskID, 5, "the record lives on")
  check.eq(stocks:at("s").m_strInstrumentId, "600000", "and its map")
  check.eq(task.m_mAlgoTaskStockInfos:size(), 1, "the same map")
end)

check.case("a map reference of a record that is an object vector element, across reallocation", function()
  local v = CAlgoPerformDataTaskObjVec()
  v:push_back(CAlgoPerformDataTask())
  local m = v:at(0).m_mAlgoTaskStockInfos
  m:set("first", taskStock("600000", "SH", "B"))
  for i = 1, 1000 do v:push_back(CAlgoPerformDataTask()) end
  check.eq(m:at("first").m_strInstrumentId, "600000", "read after the storage moved")
  m:set("second", taskStock("000001", "SZ", "S"))
  check.eq(keysOf(v:at(0).m_mAlgoTaskStockInfos), "first,second", "written after the storage moved")
  check.eq(v:at(1000).m_mAlgoTaskStockInfos:size(), 0, "the last element's map")
  v = nil
  collect()
  check.eq(keysOf(m), "first,second", "after the vector's object is collected")
end)

check.case("a map reference across reassignment of the member", function()
  local t = CAlgoPerformDataTask()
  local m = t.m_mAlgoTaskStockInfos
  m:set("old", taskStock("600000", "SH", "B"))
  local replacement = CAlgoTaskStockInfoMap()
  replacement:set("new", taskStock("000001", "SZ", "S"))
  t.m_mAlgoTaskStockInfos = replacement
  check.eq(keysOf(m), "new", "the reference sees the member's new content")
  t.m_mAlgoTaskStockInfos = CAlgoTaskStockInfoMap()
  check.eq(m:size(), 0, "and an empty one")
  check.eq(m:find("new"), nil, "find")
  check.raises(function() return m:at("new") end, KEY_ERROR)
  check.eq(replacement:size(), 1, "the map written from is its own")
  t.m_mAlgoTaskStockInfos = t.m_mAlgoTaskStockInfos
  check.eq(m:size(), 0, "assigning the member to itself")
end)

check.case("the account: a shared record, by pointer", function()
  local t = CAlgoPerformDataTask()
  check.eq(t.m_accountInfo, nil, "null by default")
  local a = account("GJ", "8800")
  t.m_accountInfo = a
  check.eq(classOf(t.m_accountInfo), "CAccountInfo", "class")
  t.m_accountInfo.m_strAccountID = "8801"
  check.eq(a.m_strAccountID, "8801", "written through the member, seen in the record")
  a.m_strBrokerID = "HT"
  check.eq(t.m_accountInfo.m_strBrokerID, "HT", "written in the record, seen through the member")
  local other = CAlgoPerformDataTask()
  other.m_accountInfo = t.m_accountInfo
  other.m_accountInfo.m_nAccountType = 3
  check.eq(t.m_accountInfo.m_nAccountType, 3, "two tasks share one account")
  local kept = t.m_accountInfo
  t = nil
  collect()
  check.eq(kept.m_strAccountID, "8801", "the account outlives the task's object")
  other.m_accountInfo = nil
  check.eq(other.m_accountInfo, nil, "cleared")
  check.eq(kept.m_nAccountType, 3, "the account lives on")
  check.raises(function() other.m_accountInfo = CAlgorithmsParamNode() end, nil, { "No matching overload" })
  local v = CAccountInfoObjVec()
  v:push_back(account("X", "Y"))
  check.raises(function() other.m_accountInfo = v:at(0) end,
    "the record is an element of an object vector, not a shared record")
  check.eq(other.m_accountInfo, nil, "unchanged")
end)

-- ---------------------------------------------------------------- a whole tree

-- command 7 -> tasks "t2" (no account) and "t1" (account, two stock
-- records), one command stock record. Built from empty records, the nested
-- ones filled through the map references.
local function buildTree()
  local c = CAlgoPerformDataCommand()
  c.m_nCmdID = 7
  c.m_dCmdTotalMoney = 1234.5
  c.m_dCmdTotalAmount = 300
  c.m_mAlgoTaskPerformDatas:set("t2", CAlgoPerformDataTask())
  c.m_mAlgoTaskPerformDatas:set("t1", CAlgoPerformDataTask())
  c.m_mAlgoCmdStockInfos:set("SH600000", cmdStock("600000"))

  local t1 = c.m_mAlgoTaskPerformDatas:at("t1")
  t1.m_accountInfo = account("GJ", "8800")
  t1.m_nCmdID, t1.m_nTaskID, t1.m_nGroupID, t1.m_eOrderType = 7, 1, 2, 0
  t1.m_dTaskTotalAmount = 200
  local stocks = t1.m_mAlgoTaskStockInfos
  stocks:set("a600000", taskStock("600000", "SH", "B"))
  stocks:set("B000001", taskStock("000001", "SZ", "S"))

  local t2 = c.m_mAlgoTaskPerformDatas:find("t2")
  t2.m_nCmdID, t2.m_nTaskID, t2.m_nGroupID, t2.m_eOrderType = 7, 2, 3, 1
  t2.m_bTaskStatus = false
  return c
end

-- Every key text of the tree, walked by key in map order, as one list.
local function walk(c)
  local out = { "cmd " .. c:getKey() }
  local tasks = c.m_mAlgoTaskPerformDatas
  local taskKeys = tasks:keys()
  for i = 0, taskKeys:size() - 1 do
    local k = taskKeys:at(i)
    local t = tasks:at(k)
    out[#out + 1] = k .. " " .. t:getKey()
    out[#out + 1] = k .. ".account " .. (t.m_accountInfo and t.m_accountInfo:getKey() or "null")
    local stocks = t.m_mAlgoTaskStockInfos
    local stockKeys = stocks:keys()
    for j = 0, stockKeys:size() - 1 do
      local sk = stockKeys:at(j)
      out[#out + 1] = k .. "." .. sk .. " " .. stocks:find(sk):getKey()
    end
  end
  local cmdStocks = c.m_mAlgoCmdStockInfos
  local cmdKeys = cmdStocks:keys()
  for i = 0, cmdKeys:size() - 1 do
    out[#out + 1] = cmdKeys:at(i) .. " " .. cmdStocks:at(cmdKeys:at(i)):getKey()
  end
  return out
end

local BUILT = {
  "cmd 7",
  "t1 GJ____8800____7____1____2____0",
  "t1.account GJ____8800",
  "t1.B000001 2____8800____SZ____000001____S____1____7____20240105____0",
  "t1.a600000 2____8800____SH____600000____B____1____7____20240105____0",
  "t2 ____7____2____3____1",
  "t2.account null",
  "SH600000 8800____SH____600000____B____7",
}

-- After changing the "a600000" stock record through the map reference.
local CHANGED = {}
for i, line in ipairs(BUILT) do CHANGED[i] = line end
CHANGED[5] = "t1.a600000 2____8800____SH____600000____S____1____7____20240105____0"

local function changeStock(c)
  local s = c.m_mAlgoTaskPerformDatas:at("t1").m_mAlgoTaskStockInfos:at("a600000")
  s.m_strSide = "S"
  s.m_nDealAmount = 150
end

check.case("a tree built from empty records, walked by key", function()
  local c = buildTree()
  check.list(walk(c), BUILT, "key texts")
  check.eq(keysOf(c.m_mAlgoTaskPerformDatas), "t1,t2", "task keys")
  check.eq(c.m_mAlgoTaskPerformDatas:at("t2").m_accountInfo, nil, "t2 has no account")
  check.eq(c.m_mAlgoTaskPerformDatas:at("t2").m_mAlgoTaskStockInfos:size(), 0, "t2 has no stock records")
end)

check.case("changing a stock record through the map reference changes the tree", function()
  local c = buildTree()
  local held = c.m_mAlgoTaskPerformDatas:at("t1").m_mAlgoTaskStockInfos:at("a600000")
  changeStock(c)
  check.list(walk(c), CHANGED, "key texts")
  check.eq(held.m_nDealAmount, 150, "the record the script held is the one changed")
end)

-- v1 writes the null account of t2 as an empty document, which reads back as
-- a default account whose key is the bare separator; v2 leaves it out.
local CHANGED_V1 = {}
for i, line in ipairs(CHANGED) do CHANGED_V1[i] = line end
CHANGED_V1[6] = "t2 ________7____2____3____1"
CHANGED_V1[7] = "t2.account ____"

check.each("the tree through BSON and back", {
  { "v2", 2, CHANGED, true }, { "v1", 1, CHANGED_V1, false },
}, function(row)
  local format = row[2]
  local c = buildTree()
  changeStock(c)
  local doc = toBson(c, format)
  local back = createFromBson(QV_CAlgoPerformDataCommand, doc, format)
  check.eq(classOf(back), "CAlgoPerformDataCommand", "class")
  check.list(walk(back), row[3], "key texts read back")
  local t1 = back.m_mAlgoTaskPerformDatas:at("t1")
  check.eq(t1.m_mAlgoTaskStockInfos:at("a600000").m_nDealAmount, 150, "the changed stock record")
  check.eq(t1.m_dTaskTotalAmount, 200, "t1.m_dTaskTotalAmount")
  check.eq(back.m_mAlgoTaskPerformDatas:at("t2").m_bTaskStatus, false, "t2.m_bTaskStatus")
  check.eq(back.m_dCmdTotalMoney, 1234.5, "m_dCmdTotalMoney")
  check.eq(toBson(back, format):binaryEqual(doc), row[4], "written again, the same bytes")
  -- New records: changing what was read leaves the original alone.
  t1.m_accountInfo.m_strAccountID = "other"
  check.eq(c.m_mAlgoTaskPerformDatas:at("t1").m_accountInfo.m_strAccountID, "8800", "the original's account")
end)

check.case("the tree filled from BSON through bsonValueFromObj", function()
  local c = buildTree()
  local target = CAlgoPerformDataCommand()
  target:bsonValueFromObj(toBson(c, 2))
  check.list(walk(target), BUILT, "key texts")
end)

check.case("copies of a command: new maps, shared tasks", function()
  local c = buildTree()
  local v = CAlgoPerformDataCommandObjVec()
  v:push_back(c)
  local copy = v:at(0)
  copy.m_mAlgoTaskPerformDatas:erase("t2")
  check.eq(keysOf(c.m_mAlgoTaskPerformDatas), "t1,t2", "the source's map")
  copy.m_mAlgoTaskPerformDatas:at("t1").m_nTaskID = 11
  check.eq(c.m_mAlgoTaskPerformDatas:at("t1").m_nTaskID, 11, "the shared task")
  copy.m_mAlgoTaskPerformDatas:at("t1").m_mAlgoTaskStockInfos:erase("B000001")
  check.eq(keysOf(c.m_mAlgoTaskPerformDatas:at("t1").m_mAlgoTaskStockInfos), "a600000",
    "the task is shared with its map")
end)

check.case("references into a tree outlive every script object above them", function()
  local stocks, account_, cmdStocks
  do
    local c = buildTree()
    local t1 = c.m_mAlgoTaskPerformDatas:at("t1")
    stocks = t1.m_mAlgoTaskStockInfos
    account_ = t1.m_accountInfo
    cmdStocks = c.m_mAlgoCmdStockInfos
  end
  collect()
  check.eq(keysOf(stocks), "B000001,a600000", "a task's stock map")
  check.eq(account_:getKey(), "GJ____8800", "the account")
  check.eq(cmdStocks:at("SH600000"):getKey(), "8800____SH____600000____B____7", "the command's stock map")
end)

check.case("a tree in an object vector of commands, across reallocation", function()
  local v = CAlgoPerformDataCommandObjVec()
  v:push_back(buildTree())
  local tasks = v:at(0).m_mAlgoTaskPerformDatas
  local stocks = tasks:at("t1").m_mAlgoTaskStockInfos
  for i = 1, 500 do v:push_back(CAlgoPerformDataCommand()) end
  check.eq(keysOf(tasks), "t1,t2", "task map after the storage moved")
  tasks:set("t3", CAlgoPerformDataTask())
  check.eq(v:at(0).m_mAlgoTaskPerformDatas:size(), 3, "set after the storage moved")
  stocks:set("c", taskStock("600001", "SH", "B"))
  check.eq(v:at(0).m_mAlgoTaskPerformDatas:at("t1").m_mAlgoTaskStockInfos:size(), 3, "the shared task's map")
  v = nil
  collect()
  check.eq(tasks:size(), 3, "after the vector's object is collected")
end)

check.finish()
