-- An afternoon on an algorithmic-trading desk, as the host's scripts see it:
-- a parent order arrives and is keyed; its execution report and the child
-- orders' reports come in and are checked against each other; the
-- instruction's performance tree arrives from the host as BSON v2, is read
-- through the registry, walked and summed, changed by a late fill and written
-- back; one instrument's statistics record is listed as the host's screen
-- shows it, its descriptor columns beside its values.
--
-- The documents are the host's feed in examples/feed/. Everything printed
-- below is read back from the library.
--
-- Run it with the host runner:  qvlua examples/desk_day.lua

local FEED = ((arg and arg[0] or ""):match("^(.*)/") or ".") .. "/feed/"

local function read(name)
  local f = assert(io.open(FEED .. name, "rb"))
  local text = f:read("*a")
  f:close()
  return text
end

local function step(title) print("\n== " .. title) end
local function money(x) return string.format("%.2f", x) end

step("1. a parent order arrives (BSON v1) and is keyed")
local order = createFromBson(QV_CSingleOrder, BSONObj(read("order.v1.json")), 1)
print(string.format("%s %s side %s, %d @ %s, strategy %s", order.m_strExDestination, order.m_strSymbol,
                    order.m_strSide, order.m_nOrderQty, money(order.m_dPrice), order.m_strStrategyName))
print("key: " .. order:getKey())

step("2. its execution report and the child orders' reports come in")
local report = createFromBson(QV_CSingleOrderReport, BSONObj(read("report.v1.json")), 1)
local children = CSubOrderReportsVec()
for line in read("children.v1.jsonl"):gmatch("[^\n]+") do
  children:push_back(createFromBson(QV_CSubOrderReports, BSONObj(line), 1))
end
local filled, paid = 0, 0
for i = 0, children:size() - 1 do
  local c = children:at(i)
  filled = filled + c.m_nLastShares
  paid = paid + c.m_nLastShares * c.m_dLastPx
  print(string.format("child %s: %d @ %s%s", c.m_strClOrdID, c.m_nLastShares, money(c.m_dLastPx),
                      c.m_bManualOrder and " (placed by hand)" or ""))
end
print(string.format("report %s: %d filled @ %.3f, %d left, task flow state %d", report:getKey(),
                    report.m_nCumDealQty, report.m_dAvgPx, report.m_nLeavesQty, report.m_eTaskStatus))
print(string.format("children add up to %d @ %.3f: %s", filled, paid / filled,
                    (filled == report.m_nCumDealQty and math.abs(paid / filled - report.m_dAvgPx) < 1e-9)
                      and "consistent" or "MISMATCH"))

step("3. the instruction's performance tree arrives (BSON v2) and is read through the registry")
local incoming = BSONObj(read("command_7001.v2.json"))
local cmd = createFromBson(QV_CAlgoPerformDataCommand, incoming, 2)
print(string.format("%s %s: %d bytes, tasks: %d, instrument records: %d", class_info(cmd).name, cmd:getKey(),
                    incoming:objsize(), cmd.m_mAlgoTaskPerformDatas:size(), cmd.m_mAlgoCmdStockInfos:size()))

-- Sums the stock records of every task; each map is keyed by its records' key texts.
local function walk(command)
  local total = { money = 0, amount = 0, keyed = true }
  local tasks = command.m_mAlgoTaskPerformDatas
  local keys = tasks:keys()
  for i = 0, keys:size() - 1 do
    local task = tasks:at(keys:at(i))
    local sum = { money = 0, amount = 0 }
    local stocks = task.m_mAlgoTaskStockInfos
    local skeys = stocks:keys()
    for j = 0, skeys:size() - 1 do
      local s = stocks:at(skeys:at(j))
      sum.money, sum.amount = sum.money + s.m_dDealMoney, sum.amount + s.m_nDealAmount
      total.keyed = total.keyed and s:getKey() == skeys:at(j)
    end
    total.keyed = total.keyed and task:getKey() == keys:at(i)
    print(string.format("  task %d (account %s): %d stocks, %d for %s; task totals %d for %s", task.m_nTaskID,
                        task.m_accountInfo and task.m_accountInfo:getKey() or "none", stocks:size(), sum.amount,
                        money(sum.money), task.m_dTaskTotalAmount, money(task.m_dTaskTotalMoney)))
    total.money, total.amount = total.money + sum.money, total.amount + sum.amount
  end
  print(string.format("  instruction %d: %d for %s summed, %d for %s reported; every map keyed by key text: %s",
                      command.m_nCmdID, total.amount, money(total.money), command.m_dCmdTotalAmount,
                      money(command.m_dCmdTotalMoney), tostring(total.keyed)))
end
walk(cmd)

step("4. a late fill on 600000 changes the tree, which goes back to the host as BSON v2")
local task = cmd.m_mAlgoTaskPerformDatas:at(cmd.m_mAlgoTaskPerformDatas:keys():at(0))
local stock = task.m_mAlgoTaskStockInfos:at(task.m_mAlgoTaskStockInfos:keys():at(0))
local lateQty, latePx = 5000, 10.27
stock.m_nDealAmount = stock.m_nDealAmount + lateQty
stock.m_dDealMoney = stock.m_dDealMoney + lateQty * latePx
stock.m_dDealAveragePrice = stock.m_dDealMoney / stock.m_nDealAmount
task.m_dTaskTotalAmount = task.m_dTaskTotalAmount + lateQty
task.m_dTaskTotalMoney = task.m_dTaskTotalMoney + lateQty * latePx
cmd.m_dCmdTotalAmount = cmd.m_dCmdTotalAmount + lateQty
cmd.m_dCmdTotalMoney = cmd.m_dCmdTotalMoney + lateQty * latePx
-- The instruction's own record of the instrument, found by what it holds.
local cmdStocks = cmd.m_mAlgoCmdStockInfos
for i = 0, cmdStocks:size() - 1 do
  local c = cmdStocks:at(cmdStocks:keys():at(i))
  if c.m_strInstrumentId == stock.m_strInstrumentId then
    c.m_nDealAmount, c.m_dDealMoney, c.m_dDealAveragePrice = stock.m_nDealAmount, stock.m_dDealMoney,
                                                             stock.m_dDealAveragePrice
  end
end
print(string.format("%s %s now %d @ %.4f; task %d and instruction %d totals follow", stock.m_strExchangeId,
                    stock.m_strInstrumentId, stock.m_nDealAmount, stock.m_dDealAveragePrice, task.m_nTaskID,
                    cmd.m_nCmdID))
local outgoing = toBson(cmd, 2)
local back = createFromBson(QV_CAlgoPerformDataCommand, outgoing, 2)
print(string.format("written: %d bytes; read back by the host:", outgoing:objsize()))
walk(back)
print("written again from what was read, the same bytes: " ..
      tostring(toBson(back, 2):binaryEqual(outgoing)))

step("5. the statistics of 600000 as the host's screen lists them")
local perf = CStockPerformData()
perf.m_strExchangeId, perf.m_strInstrumentId, perf.m_strSide = stock.m_strExchangeId, stock.m_strInstrumentId,
                                                                stock.m_strSide
perf.m_nDealAmountAlgo, perf.m_dDealMoneyAlgo = stock.m_nDealAmount, stock.m_dDealMoney
perf.m_dSlippageAlgo = stock.m_dSlippage
perf.m_dSlippageMoneyAlgo = (stock.m_dDealAveragePrice - stock.m_dAveragePrice) * stock.m_nDealAmount
perf.m_dSlippageSumAlgo = stock.m_dSlippage * stock.m_dDealMoney
perf.m_dArrSlippageAlgo = (stock.m_dDealAveragePrice - stock.m_dArrivalPrice) / stock.m_dArrivalPrice
perf.m_dArrSlippageMoneyAlgo = (stock.m_dDealAveragePrice - stock.m_dArrivalPrice) * stock.m_nDealAmount
perf.m_dArrSlippageSumAlgo = perf.m_dArrSlippageAlgo * stock.m_dDealMoney
perf.m_nOrderAmountAlgo = stock.m_nOrderAmount
perf.m_nAlgoTaskInfoDatas = 1
print("key: " .. perf:getKey())
local des = perf:getStructDes()
local value = {
  [1] = function(id) return tostring(perf:getBool(id)) end,
  [2] = function(id) return tostring(perf:getInt(id)) end,
  [4] = function(id) return string.format("%.5f", perf:getDouble(id)) end,
  [5] = function(id) return perf:getString(id) end,
}
local function flags(f)
  local keys = {}
  for k in pairs(f.m_mFlags) do keys[#keys + 1] = k end
  table.sort(keys)
  return #keys == 0 and "" or "{" .. table.concat(keys, ",") .. "}"
end
print(string.format("%-7s %-23s %-11s %14s  %-3s %-31s %-8s %s", "field", "member", "type", "value", "wt",
                    "value list", "flags", "description"))
for pos = 0, des:fieldCount() - 1 do
  local f = des:fieldAt(pos)
  print(string.format("%-7d %-23s %-11s %14s  %-3.0f %-31s %-8s %s", f.m_nId, f.m_strName, f.m_strTypeName,
                      value[f.m_eType](f.m_nId), f.m_dWeight, f.m_strValueList, flags(f), gbkToUtf8(f.m_strDesc)))
end
