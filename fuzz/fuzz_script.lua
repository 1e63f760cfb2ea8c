-- The script half of fuzz_script: one function per operation (ScriptInput.h
-- lists them), called by the harness under pcall with the decoded
-- arguments. Each does what a script can do, through the same bindings, and
-- checks what must hold afterwards; a broken promise calls violated(text),
-- which stops the process for libFuzzer. A Lua error is the operation being
-- refused, which is fine: the harness checks its message.
--
-- Loaded once per process with: trace (nil, or a function that writes one
-- line of the trace: every step as Lua that qvlua can run), violated,
-- CLASSES (ScriptInput.h's classNames()), METHODS, RECORDS ({name =,
-- typeId =}, type-id order, the sibling records last), MEMBERS (class name
-- -> { {name =, code =, typeName =, id =}, ... } in member order, IData's
-- m_strInfo last), DERIVED (the Lua source defining the FuzzD_/FuzzE_
-- classes). Returns the table of operations in Op order, and its field
-- reset.

local trace, violated, CLASSES, METHODS, RECORDS, MEMBERS, DERIVED = ...
local tracing = trace ~= nil

local type, tostring, tonumber, pcall, error, ipairs, pairs = type, tostring, tonumber, pcall, error, ipairs, pairs
local rawget, rawset, rawequal, setmetatable, collectgarbage = rawget, rawset, rawequal, setmetatable, collectgarbage
local format, floor, ceil, huge, min = string.format, math.floor, math.ceil, math.huge, math.min
local G = _G
local class_info, toBson, createFromBson, createDefault, BSONObj, init =
  class_info, toBson, createFromBson, createDefault, BSONObj, init_QVAlgoStructs

local SUBSCRIPT = "invalid vector<T> subscript"
local MAPKEY = "invalid map<K, T> key"

local function say(...) trace(format(...)) end

-- ---------------------------------------------------------------- classes

assert(load(DERIVED, "=derived"))()

-- Class objects by name, taken now: a script's __index on _G must not
-- change what the operations reach.
local CLS = {}
local ISCLASS = {}
for _, name in ipairs(CLASSES) do
  local c = rawget(G, name)
  if c == nil then error("fuzz_script: no class " .. name) end
  CLS[name] = c
  ISCLASS[c] = true
end

-- Kinds of members, for the checks.
local function kindOf(m)
  local c = m.code
  if c == 1 then return "bool" elseif c == 2 then return "int" elseif c == 4 then return "double"
  elseif c == 5 then return "string" elseif c == 6 then return "enum" end
  if c == 7 and not m.typeName:find("^std::") then return "pointer" end
  if m.typeName:find("^std::map") then return "map" end
  return "vector"
end
for _, list in pairs(MEMBERS) do
  for _, m in ipairs(list) do m.kind = kindOf(m) end
end

-- The twelve methods as each class has them now, for the checks: a script
-- may shadow an object's method with an attribute of its own.
local PRISTINE = {}
for _, r in ipairs(RECORDS) do
  local o = CLS[r.name]()
  PRISTINE[r.name] = { getKey = o.getKey, getStructDes = o.getStructDes, getBool = o.getBool, getInt = o.getInt,
                       getDouble = o.getDouble, getString = o.getString }
end

-- The classes of the records' container members (registered by the host):
-- found by reading every member once, added to CLASSES in name order.
local discovered = {}
for _, r in ipairs(RECORDS) do
  local o = CLS[r.name]()
  for _, m in ipairs(MEMBERS[r.name]) do
    if m.kind == "map" or m.kind == "vector" then
      local name = class_info(o[m.name]).name
      if not CLS[name] then discovered[#discovered + 1] = name; CLS[name] = rawget(G, name); ISCLASS[CLS[name]] = true end
    end
  end
end
table.sort(discovered)
for _, name in ipairs(discovered) do CLASSES[#CLASSES + 1] = name end

-- The containers' methods as their classes have them now, likewise.
for _, name in ipairs(CLASSES) do
  if name:find("Vec$") or name:find("^V%u") or name:find("Map$") then
    local o = CLS[name]()
    PRISTINE[name] = { size = o.size, at = o.at, push_back = o.push_back, keys = o.keys, find = o.find, set = o.set,
                       erase = o.erase }
  end
end

-- The derived classes have their record's members and methods.
for _, r in ipairs(RECORDS) do
  for _, prefix in ipairs({ "FuzzD_", "FuzzE_" }) do
    MEMBERS[prefix .. r.name] = MEMBERS[r.name]
    PRISTINE[prefix .. r.name] = PRISTINE[r.name]
  end
end

local ALLMEMBERS = {}
for _, r in ipairs(RECORDS) do
  for _, m in ipairs(MEMBERS[r.name]) do ALLMEMBERS[#ALLMEMBERS + 1] = m end
end

local function isVectorClass(name) return name ~= nil and (name:find("Vec$") or name:find("^V%u")) ~= nil end
local function isMapClass(name) return name ~= nil and name:find("Map$") ~= nil end

-- ---------------------------------------------------------------- slots

local S, K = {}, {}  -- the objects, and their class names

local function classOf(v)
  if type(v) ~= "userdata" or ISCLASS[v] then return nil end
  local ok, info = pcall(class_info, v)
  if ok and info and info.name ~= "userdata" then return info.name end
  return nil
end

local function store(d, v)
  S[d] = v
  K[d] = classOf(v)
end

local function pick(list, p) return list[p % #list + 1] end

local function memberOf(i, p) return pick(MEMBERS[K[i] or ""] or ALLMEMBERS, p) end

-- ---------------------------------------------------------------- values

local function trunc(n)
  if n >= 0 then return floor(n) elseif n < 0 then return ceil(n) end
  return n
end
local function fits(n)
  local t = trunc(n)
  return t >= -2147483648 and t < 2147483648
end
local function same(a, b)
  if type(a) == "number" and type(b) == "number" then
    if a ~= a then return b ~= b end
    return a == b and (a ~= 0 or 1 / a == 1 / b)
  end
  return rawequal(a, b) or a == b
end

local function numText(n)
  if n ~= n then return "(0/0)" end
  if n == huge then return "math.huge" end
  if n == -huge then return "-math.huge" end
  if n == 0 and 1 / n < 0 then return "(-0.0)" end
  return "(" .. format("%.17g", n) .. ")"
end
local function q(s) return (format("%q", s):gsub("\\\n", "\\n")) end

local function made(list)
  local out = {}
  for i, text in ipairs(list) do out[i] = { text = text, make = assert(load("return " .. text, "=value")) } end
  return out
end
-- Metamethods raise strings: only the library's own errors are checked.
local TABLES = made({
  "{}", "{ 1, 2, 3 }", "{ m_strSide = '1', m_nOrderQty = 5 }",
  "setmetatable({}, { __index = function() error('a table __index') end, " ..
    "__newindex = function() error('a table __newindex') end, __len = function() error('a table __len') end, " ..
    "__tostring = function() error('a table __tostring') end, __call = function() error('a table __call') end })",
  "setmetatable({}, { __gc = function() end })",
})
local FUNCTIONS = made({
  "function() end", "function() error('a function raised') end", "print", "math.floor",
  "coroutine.create(function() end)", "coroutine.wrap(function() end)",
})
local MISC = made({ "io.stdout", "coroutine.running()", "class_info", "string.rep", "getStructDes" })

local function record(p) return pick(RECORDS, p) end
local function fieldOf(list, p)
  local ids = {}
  for _, m in ipairs(list or ALLMEMBERS) do if m.id then ids[#ids + 1] = m end end
  if #ids == 0 then return nil end
  return pick(ids, p)
end
local function typeIdText(r)
  if rawget(G, "QV_" .. r.name) == r.typeId then return "QV_" .. r.name end
  return tostring(r.typeId)
end

-- kind -> { eval(a, b), text(a, b) }; the harness pushes kind, a, b.
local VALUES = {
  [0] = { function() return nil end, function() return "nil" end },
  { function(a) return a end, function(a) return tostring(a) end },
  { function(a) return a end, function(a) return numText(a) end },
  { function(a) return a end, function(a) return q(a) end },
  { function(a) return S[a] end, function(a) return format("s[%d]", a) end },
  { function(a, b) return S[a][memberOf(a, b).name] end, function(a, b) return format("s[%d].%s", a, memberOf(a, b).name) end },
  { function(a) return CLS[pick(CLASSES, a)]() end, function(a) return pick(CLASSES, a) .. "()" end },
  { function(a) return pick(TABLES, a).make() end, function(a) return pick(TABLES, a).text end },
  { function(a) return pick(FUNCTIONS, a).make() end, function(a) return pick(FUNCTIONS, a).text end },
  { function(a) return CLS[pick(CLASSES, a)] end, function(a) return pick(CLASSES, a) end },
  { function(a, b) local f = fieldOf(MEMBERS[record(a).name], b) return f and f.id end,
    function(a, b) local f = fieldOf(MEMBERS[record(a).name], b) return f and record(a).name .. "_" .. f.name or "nil" end },
  { function(a, b) local f = fieldOf(MEMBERS[K[a] or ""], b) return f and f.id end,
    function(a, b) local f = fieldOf(MEMBERS[K[a] or ""], b) return f and numText(f.id) or "nil" end },
  { function(a) return BSONObj(a) end, function(a) return "BSONObj(" .. q(a) .. ")" end },
  { function(a) return createDefault(record(a).typeId) end, function(a) return "createDefault(" .. typeIdText(record(a)) .. ")" end },
  { function(a, b) return S[a]:at(b) end, function(a, b) return format("s[%d]:at(%d)", a, b) end },
  { function(a) return pick(MISC, a).make() end, function(a) return pick(MISC, a).text end },
  { function(a, b) return toBson(S[a], b % 2 + 1) end, function(a, b) return format("toBson(s[%d], %d)", a, b % 2 + 1) end },
  -- A document the host hands over: its JSON display for the trace.
  { function(a) return a end, function(a, b) return a == nil and "nil" or "BSONObj(" .. q(b or "?") .. ")" end },
}

local function value(k, a, b) return VALUES[k][1](a, b) end
local function text(k, a, b) return VALUES[k][2](a, b) end

-- ---------------------------------------------------------------- checks

local function describe(v)
  if type(v) == "number" then return numText(v) end
  if type(v) == "string" then return q(v) end
  return tostring(classOf(v) or type(v))
end

local function fail(fmt, ...) violated(format(fmt, ...)) end

-- What writing v into member m must do: true and the value it then reads
-- as; false when it must be refused; nil when it is the binding library's
-- choice.
local function expectation(m, v)
  local k = m.kind
  if k == "int" or k == "enum" then
    local n = v
    if k == "enum" and type(v) == "string" then n = tonumber(v) end
    if type(n) ~= "number" then return false end
    if fits(n) then return true, trunc(n) + 0 end  -- an integer has no -0
    return false
  elseif k == "double" then
    if type(v) == "number" then return true, v end
  elseif k == "bool" then
    if type(v) == "boolean" then return true, v end
  elseif k == "string" then
    if type(v) == "string" then return true, v end
  end
  return nil
end

local GETTER = { bool = "getBool", int = "getInt", enum = "getInt", double = "getDouble", string = "getString" }

local function get(o, name) return o[name] end
local function put(o, name, v) o[name] = v end

-- o's method `name` when it is still its class's own (a script can shadow
-- a method with an attribute of the object), else nil: checks only trust
-- what the binding answers.
local function own(o, cls, name)
  local f = PRISTINE[cls or ""] and PRISTINE[cls][name]
  if not f then return nil end
  local ok, g = pcall(get, o, name)
  if ok and rawequal(g, f) then return f end
  return nil
end

-- A container's size, or nil when it has none to tell.
local function sizeOf(v, cls)
  local f = type(v) == "userdata" and own(v, cls or classOf(v), "size")
  if not f then return nil end
  local ok, n = pcall(f, v)
  if ok then return n end
end
local function keyOf(o, cls)
  local p = PRISTINE[cls or ""]
  if not p or o == nil then return nil end
  local ok, key = pcall(p.getKey, o)
  if ok then return key end
end

-- Does a record hold what the format does not keep: a null record pointer
-- (written as an empty document, read back as a default record) or text
-- with a NUL byte (written whole, read back up to the NUL)?
local function hasNul(s) return type(s) == "string" and s:find("\0", 1, true) ~= nil end
local function notKept(o, cls, depth)
  if depth == 0 or o == nil then return false end
  for _, m in ipairs(MEMBERS[cls or ""] or {}) do
    if m.id then
      local v = o[m.name]
      if m.kind == "string" then
        if hasNul(v) then return true end
      elseif m.kind == "pointer" then
        if v == nil or notKept(v, classOf(v), depth - 1) then return true end
      elseif m.kind == "map" then
        local keys = v:keys()
        for j = 0, keys:size() - 1 do
          local r = v:find(keys:at(j))
          if hasNul(keys:at(j)) or r == nil or notKept(r, classOf(r), depth - 1) then return true end
        end
      elseif m.kind == "vector" then
        for j = 0, v:size() - 1 do
          local e = v:at(j)
          if hasNul(e) or (type(e) == "userdata" and notKept(e, classOf(e), depth - 1)) then return true end
        end
      end
    end
  end
  return false
end

-- Reads everything reachable from o; once o has answered one read, every
-- other read of it must work.
local function walk(o, cls, depth, where)
  if depth == 0 or o == nil or cls == nil then return end
  local members = MEMBERS[cls]
  if members then
    local first = true
    for _, m in ipairs(members) do
      local ok, v = pcall(get, o, m.name)
      if not ok then
        if first then error(v, 0) end
        fail("%s: reading %s.%s failed after other members read: %s", where, cls, m.name, tostring(v))
      end
      first = false
      if m.kind == "pointer" or m.kind == "map" or m.kind == "vector" then
        walk(v, classOf(v), depth - 1, where .. "." .. m.name)
      end
    end
  elseif isVectorClass(cls) then
    local size, at = own(o, cls, "size"), own(o, cls, "at")
    if not (size and at) then return end
    local n = size(o)
    for j = 0, min(n, 8) - 1 do
      local ok, e = pcall(at, o, j)
      if not ok then fail("%s: at(%d) of a %s of size %s failed: %s", where, j, cls, tostring(n), tostring(e)) end
      walk(e, classOf(e), depth - 1, where .. ":at(" .. j .. ")")
    end
  elseif isMapClass(cls) then
    local size, keysOf, at, find = own(o, cls, "size"), own(o, cls, "keys"), own(o, cls, "at"), own(o, cls, "find")
    if not (size and keysOf and at and find) then return end
    local n = size(o)
    local keys = keysOf(o)
    if keys:size() ~= n then fail("%s: %s has size %s but %s keys", where, cls, tostring(n), tostring(keys:size())) end
    for j = 0, min(n, 8) - 1 do
      local k = keys:at(j)
      local ok, e = pcall(at, o, k)
      if not ok then fail("%s: at(%s) of a key it listed failed: %s", where, q(k), tostring(e)) end
      if (e == nil) ~= (find(o, k) == nil) then fail("%s: at(%s) and find(%s) disagree", where, q(k), q(k)) end
      walk(e, classOf(e), depth - 1, where .. ":at(" .. q(k) .. ")")
    end
  end
end

-- ---------------------------------------------------------------- operations

local OPS = {}
local function op(f) OPS[#OPS + 1] = f end

-- new: s[d] = value
op(function(d, k, a, b)
  if tracing then say("s[%d] = %s", d, text(k, a, b)) end
  store(d, value(k, a, b))
end)

-- setMember: s[i].member = value, read back
op(function(i, p, k, a, b)
  local m = memberOf(i, p)
  if tracing then say("s[%d].%s = %s", i, m.name, text(k, a, b)) end
  local o, v = S[i], value(k, a, b)
  if ISCLASS[o] then return get(o, m.name) end  -- never into a class's own table
  local live = K[i] ~= nil and MEMBERS[K[i]] ~= nil and pcall(get, o, m.name)
  local must, want = expectation(m, v)
  local size = sizeOf(v)
  local ok, err = pcall(put, o, m.name, v)
  if not ok then
    if live and must then fail("%s.%s refused %s: %s", K[i], m.name, describe(v), tostring(err)) end
    error(err, 0)
  end
  if not live then return end
  if must == false then fail("%s.%s took %s, which it cannot hold", K[i], m.name, describe(v)) end
  local got = get(o, m.name)
  if must then
    if not same(got, want) then fail("%s.%s: wrote %s, read %s", K[i], m.name, describe(v), describe(got)) end
    local getter = m.id and PRISTINE[K[i]] and PRISTINE[K[i]][GETTER[m.kind]]
    if getter then
      local by = getter(o, m.id)
      if not same(by, want) then
        fail("%s.%s: wrote %s, %s(%d) reads %s", K[i], m.name, describe(v), GETTER[m.kind], m.id, describe(by))
      end
    end
  elseif m.kind == "pointer" then
    if (v == nil) ~= (got == nil) then fail("%s.%s: wrote %s, read %s", K[i], m.name, describe(v), describe(got)) end
    local kv, kg = keyOf(v, classOf(v)), keyOf(got, classOf(got))
    if kv ~= kg then fail("%s.%s: wrote a record keyed %s, read one keyed %s", K[i], m.name, q(kv or "?"), q(kg or "?")) end
  elseif size and sizeOf(got) ~= size then
    fail("%s.%s: wrote a container of %s, read one of %s", K[i], m.name, tostring(size), tostring(sizeOf(got)))
  end
end)

-- getMember: s[d] = s[i].member
op(function(i, p, d)
  local m = memberOf(i, p)
  if tracing then say("s[%d] = s[%d].%s", d, i, m.name) end
  store(d, get(S[i], m.name))
end)

-- setName: s[i][key] = value
op(function(i, nk, na, nb, k, a, b)
  if tracing then say("s[%d][%s] = %s", i, text(nk, na, nb), text(k, a, b)) end
  local o, key, v = S[i], value(nk, na, nb), value(k, a, b)
  if ISCLASS[o] or rawequal(o, G) then return get(o, key) end
  put(o, key, v)
end)

-- getName: s[d] = s[i][key]
op(function(i, nk, na, nb, d)
  if tracing then say("s[%d] = s[%d][%s]", d, i, text(nk, na, nb)) end
  store(d, get(S[i], value(nk, na, nb)))
end)

-- method: s[d] = s[i]:name(...) (style 0) or s[i].name(...) (style 1: any self)
op(function(i, p, style, k1, a1, b1, k2, a2, b2, k3, a3, b3, d)
  local name, n, dot = pick(METHODS, p), style % 4, floor(style / 4) % 2 == 1
  if tracing then
    local args = { text(k1, a1, b1), text(k2, a2, b2), text(k3, a3, b3) }
    say("s[%d] = s[%d]%s%s(%s)", d, i, dot and "." or ":", name, table.concat(args, ", ", 1, n))
  end
  local o = S[i]
  local f = o[name]
  local v1, v2, v3 = value(k1, a1, b1), value(k2, a2, b2), value(k3, a3, b3)
  local r
  if dot then
    if n == 0 then r = f() elseif n == 1 then r = f(v1) elseif n == 2 then r = f(v1, v2) else r = f(v1, v2, v3) end
  else
    if n == 0 then r = f(o) elseif n == 1 then r = f(o, v1) elseif n == 2 then r = f(o, v1, v2) else r = f(o, v1, v2, v3) end
  end
  store(d, r)
end)

-- pushBack: s[i]:push_back(value), 1 to 4 times
op(function(i, p, k, a, b)
  local count = p % 4 + 1
  if tracing then say("for _ = 1, %d do s[%d]:push_back(%s) end", count, i, text(k, a, b)) end
  local o, v = S[i], value(k, a, b)
  local before = isVectorClass(K[i]) and own(o, K[i], "push_back") and sizeOf(o, K[i])
  for _ = 1, count do o:push_back(v) end
  if before and sizeOf(o, K[i]) ~= before + count then
    fail("%s: %d push_backs took the size from %s to %s", K[i], count, tostring(before), tostring(sizeOf(o, K[i])))
  end
end)

-- at: s[d] = s[i]:at(index); an element exactly for a whole index below size()
op(function(i, k, a, b, d)
  if tracing then say("s[%d] = s[%d]:at(%s)", d, i, text(k, a, b)) end
  local o, x = S[i], value(k, a, b)
  local size = isVectorClass(K[i]) and type(x) == "number" and own(o, K[i], "at") and sizeOf(o, K[i])
  local ok, e = pcall(function() return o:at(x) end)
  if size then
    local names = x >= 0 and x < size and x == floor(x)
    if ok and not names then fail("%s of size %d: at(%s) gave an element", K[i], size, numText(x)) end
    if not ok and names then fail("%s of size %d: at(%s) failed: %s", K[i], size, numText(x), tostring(e)) end
    if not ok and e ~= SUBSCRIPT then fail("%s: at(%s) failed with %s, not the subscript error", K[i], numText(x), describe(e)) end
  end
  if not ok then error(e, 0) end
  store(d, e)
end)

-- size: a whole number, not negative
op(function(i)
  if tracing then say("local _ = s[%d]:size()", i) end
  local o = S[i]
  local n = o:size()
  local checked = (isVectorClass(K[i]) or isMapClass(K[i])) and own(o, K[i], "size")
  if checked and (type(n) ~= "number" or n < 0 or n ~= floor(n)) then fail("%s: size() is %s", K[i], describe(n)) end
end)

-- map: keys/at/find/set/erase/size
local MAPOPS = { "keys", "at", "find", "set", "erase", "size" }
op(function(i, p, kk, ka, kb, k, a, b, d)
  local name = pick(MAPOPS, p)
  if tracing then
    if name == "set" then say("s[%d]:set(%s, %s)", i, text(kk, ka, kb), text(k, a, b))
    else say("s[%d] = s[%d]:%s(%s)", d, i, name, (name == "keys" or name == "size") and "" or text(kk, ka, kb)) end
  end
  local m, key = S[i], value(kk, ka, kb)
  local P = PRISTINE[K[i] or ""]
  local checked = isMapClass(K[i]) and own(m, K[i], name) and own(m, K[i], "keys") and own(m, K[i], "find")
    and own(m, K[i], "at")
  if name == "keys" then store(d, m:keys())
  elseif name == "size" then store(d, m:size())
  elseif name == "at" then
    local ok, r = pcall(function() return m:at(key) end)
    if checked and type(key) == "string" then
      local present = false
      local keys = P.keys(m)
      for j = 0, keys:size() - 1 do if keys:at(j) == key then present = true end end
      if ok ~= present then fail("%s: at(%s) %s for a key %s", K[i], q(key), ok and "answered" or "failed",
                                 present and "it holds" or "it does not hold") end
      if not ok and r ~= MAPKEY then fail("%s: at(%s) failed with %s", K[i], q(key), describe(r)) end
    end
    if not ok then error(r, 0) end
    store(d, r)
  elseif name == "find" then store(d, m:find(key))
  elseif name == "set" then
    local v = value(k, a, b)
    m:set(key, v)
    if checked then
      local r = P.find(m, key)
      if (r == nil) ~= (v == nil) then fail("%s: set(%s, %s), then find gives %s", K[i], q(key), describe(v), describe(r)) end
      if v ~= nil and keyOf(r, classOf(r)) ~= keyOf(v, classOf(v)) then fail("%s: set(%s) stored another record", K[i], q(key)) end
    end
  elseif name == "erase" then
    local n = m:erase(key)
    if checked then
      if n ~= 0 and n ~= 1 then fail("%s: erase(%s) gave %s", K[i], q(key), describe(n)) end
      if P.find(m, key) ~= nil or pcall(P.at, m, key) then fail("%s: %s is still there after erase", K[i], q(key)) end
    end
    store(d, n)
  end
end)

-- toBson: s[d] = toBson(s[i], format [, writeAll])
op(function(i, fk, fa, fb, p, wk, wa, wb, d)
  local all = p % 2 == 1
  if tracing then
    say("s[%d] = toBson(s[%d], %s%s)", d, i, text(fk, fa, fb), all and ", " .. text(wk, wa, wb) or "")
  end
  local o, f = S[i], value(fk, fa, fb)
  if all then store(d, toBson(o, f, value(wk, wa, wb))) else store(d, toBson(o, f)) end
end)

-- fromBson: s[d] = createFromBson(typeId, document, format); the record is of that type
op(function(tk, ta, tb, dk, da, db, fk, fa, fb, d)
  if tracing then say("s[%d] = createFromBson(%s, %s, %s)", d, text(tk, ta, tb), text(dk, da, db), text(fk, fa, fb)) end
  local t = value(tk, ta, tb)
  local r = createFromBson(t, value(dk, da, db), value(fk, fa, fb))
  local cls = classOf(r)
  local p = PRISTINE[cls or ""]
  if not p then fail("createFromBson(%s) gave %s", describe(t), describe(r)) end
  local got = p.getStructDes(r).m_nTypeId
  if got ~= trunc(t) then fail("createFromBson(%s) gave a record of type %s", describe(t), tostring(got)) end
  store(d, r)
end)

-- roundTrip: through BSON in every form and back; the key text stays, and
-- the document read back writes the same bytes. Where the record holds
-- what the format does not keep (notKept), each reading may settle one
-- level of nesting (a null task becomes a default task, whose null account
-- becomes a default account on the next round): then there are at most as
-- many changes as record types (none holds itself), and then none.
local FORMS = { { 1, false }, { 1, true }, { 2, false }, { 2, true } }
op(function(i)
  if tracing then say("local _ = toBson(s[%d], 1) -- and back, in every form", i) end
  local o, cls = S[i], K[i]
  local p = PRISTINE[cls or ""]
  if not p then return end
  local key = keyOf(o, cls)
  if key == nil then return end  -- not a live record
  local typeId = p.getStructDes(o).m_nTypeId
  local changes = notKept(o, cls, 4)
  for _, form in ipairs(FORMS) do
    local f, all = form[1], form[2]
    local name = format("%s in format %d%s", cls, f, all and " (every member)" or "")
    local ok, doc = pcall(toBson, o, f, all)
    if not ok and (type(doc) ~= "string" or doc == "") then fail("%s: toBson failed without a message", name) end
    local rounds, k = 0, key
    while ok do
      local ok2, r = pcall(createFromBson, typeId, doc, f)
      if not ok2 then fail("%s: its own document does not read back: %s", name, tostring(r)) end
      local doc2, k2 = toBson(r, f, all), p.getKey(r)
      if k2 == k and doc2:binaryEqual(doc) then break end
      if not changes then
        fail("%s: key %s became %s%s", name, q(k), q(k2), doc2:binaryEqual(doc) and "" or "; the document changed")
      end
      rounds = rounds + 1
      if rounds > #RECORDS then fail("%s: still changing after %d readings", name, rounds) end
      doc, k = doc2, k2
    end
  end
end)

-- init: init_QVAlgoStructs() again
op(function()
  if tracing then say("init_QVAlgoStructs()") end
  if init() ~= true then fail("init_QVAlgoStructs() did not return true") end
  if rawget(G, "QV_CSingleOrder") ~= 20301 or rawget(G, "CSingleOrder_NULL") ~= nil then
    fail("init_QVAlgoStructs() left the globals wrong")
  end
end)

-- newindex: a __newindex (or __index) on the global table, one library
-- call, the metatable removed again. A global the step removes first (so
-- that the assignment meets the metamethod) is put back.
local RAISERS = made({
  "function() error('no globals here') end",
  "function() error({}) end",
  "function() error() end",
  "function() error('') end",
  "function() error(42) end",
  "function(t, k, v) rawset(t, k, v) end",
})
local GLOBALS = { "QV_CSingleOrder", "QV_CStockPerformData", "CSingleOrder", "CAlgoActionRecordObjVec",
                  "CSingleOrder_m_strBegin", "CStockPerformData_m_nOrderAmount" }
local ACTIONS = {
  { "init_QVAlgoStructs()", function() return init() end },
  { "%s()", function(c) return CLS[c]() end },
  { "toBson(%s(), 1)", function(c) return toBson(CLS[c](), 1) end },
  { "createDefault(QV_CSingleOrder)", function() return createDefault(20301) end },
}
op(function(variant, action, p)
  local raiser = pick(RAISERS, variant)
  local onIndex = floor(variant / #RAISERS) % 3 == 1
  local removed = floor(variant / #RAISERS) % 3 == 2 and pick(GLOBALS, p) or nil
  local act = pick(ACTIONS, action)
  local c = pick(RECORDS, p).name
  if tracing then
    if removed then say("%s = nil", removed) end
    say("setmetatable(_G, { %s = %s })", onIndex and "__index" or "__newindex", raiser.text)
    say("pcall(function() return %s end)", format(act[1], c))
    say("setmetatable(_G, nil)")
  end
  local saved = removed and rawget(G, removed)
  if removed then rawset(G, removed, nil) end
  setmetatable(G, { [onIndex and "__index" or "__newindex"] = raiser.make() })
  local ok, err = pcall(act[2], c)
  setmetatable(G, nil)
  if removed and rawget(G, removed) == nil then rawset(G, removed, saved) end
  if not ok then error(err, 0) end
  if act[1]:find("^init") and rawget(G, "QV_CSingleOrder") ~= 20301 then fail("init under a __newindex left QV_CSingleOrder wrong") end
end)

-- drop: s[i] = nil
op(function(i)
  if tracing then say("s[%d] = nil", i) end
  store(i, nil)
end)

-- collect
op(function(p)
  if p % 2 == 0 then
    if tracing then say("collectgarbage()") end
    collectgarbage()
  else
    if tracing then say("collectgarbage('step', %d)", p) end
    collectgarbage("step", p)
  end
end)

-- copy: s[d] = s[i]
op(function(i, d)
  if tracing then say("s[%d] = s[%d]", d, i) end
  S[d], K[d] = S[i], K[i]
end)

-- operator: what Lua does with any value, the object on either side
local OPERATORS = {
  { "tostring(%s)", function(o) return tostring(o) end },
  { "%s == %s", function(o, v) return o == v end },
  { "#%s", function(o) return #o end },
  { "%s .. %s", function(o, v) return o .. v end },
  { "%s < %s", function(o, v) return o < v end },
  { "%s <= %s", function(o, v) return o <= v end },
  { "%s(%s)", function(o, v) return o(v) end },
  { "-%s", function(o) return -o end },
  { "%s + %s", function(o, v) return o + v end },
  { "%s - %s", function(o, v) return o - v end },
  { "%s * %s", function(o, v) return o * v end },
  { "%s / %s", function(o, v) return o / v end },
  { "%s %% %s", function(o, v) return o % v end },
  { "%s ^ %s", function(o, v) return o ^ v end },
  { "%s[%s]", function(o, v) return o[v] end },
  { "%s == %s", function(o) return o == o end },
  { "type(%s)", function(o) return type(o) end },
}
local BINARY = { 2, 4, 5, 6, 9, 10, 11, 12, 13, 14 }  -- also with the value first
for _, n in ipairs(BINARY) do
  local f = OPERATORS[n][2]
  OPERATORS[#OPERATORS + 1] = { OPERATORS[n][1], function(o, v) return f(v, o) end, swapped = true }
end
op(function(i, p, k, a, b)
  local operator = pick(OPERATORS, p)
  if tracing then
    local left, right = format("s[%d]", i), text(k, a, b)
    if operator.swapped then left, right = right, left end
    say("local _ = " .. operator[1], left, right)
  end
  operator[2](S[i], value(k, a, b))
end)

-- reinit: __init on an existing object (refused, the object unchanged) or on any value
op(function(i, p, k, a, b)
  local mode, c = p % 3, pick(CLASSES, floor(p / 3))
  if tracing then
    if mode == 0 then say("s[%d]:__init()", i)
    elseif mode == 1 then say("%s.__init(s[%d])", c, i)
    else say("%s.__init(%s)", c, text(k, a, b)) end
  end
  local o = S[i]
  local key = keyOf(o, K[i])
  local ok, err
  if mode == 0 then ok, err = pcall(function() return o:__init() end)
  elseif mode == 1 then ok, err = pcall(CLS[c].__init, o)
  else ok, err = pcall(CLS[c].__init, value(k, a, b)) end
  if mode < 2 and key ~= nil and keyOf(o, K[i]) ~= key then
    fail("%s: __init changed an existing object's key from %s to %s", K[i], q(key), q(keyOf(o, K[i]) or "?"))
  end
  if not ok then error(err, 0) end
end)

-- classInfo
op(function(i)
  if tracing then say("local _ = class_info(s[%d])", i) end
  local info = class_info(S[i])
  local _ = info.name, info.methods, info.attributes
end)

-- walk: read everything reachable
op(function(i)
  if tracing then say("-- walk s[%d]", i) end
  walk(S[i], K[i], 3, format("s[%d]", i))
end)

-- inThread: what a script does inside a coroutine; a suspended one stays
-- in s[d], holding the objects it made, until resumed or dropped.
local THREADED = {
  { "function(o, x) return o:at(x) end", function(o, x) return o:at(x) end },
  { "function(o, x) return o[x] end", function(o, x) return o[x] end, member = true },
  { "function(o, x) local e = o:at(x) coroutine.yield(e) return e:getKey() end",
    function(o, x) local e = o:at(x) coroutine.yield(e) return e:getKey() end, suspends = true },
  { "function(o, x) local m = o[x] coroutine.yield() return m:size() end",
    function(o, x) local m = o[x] coroutine.yield() return m:size() end, suspends = true, member = true },
}
op(function(i, p, k, a, b, d)
  local t = pick(THREADED, p)
  local x
  if t.member and floor(p / #THREADED) % 2 == 0 then x = memberOf(i, p).name end  -- mostly a member's name
  if tracing then
    local args = format("s[%d], %s", i, x and q(x) or text(k, a, b))
    if t.suspends then
      say("s[%d] = coroutine.create(%s) assert(coroutine.resume(s[%d], %s))", d, t[1], d, args)
    else
      say("s[%d] = coroutine.wrap(%s)(%s)", d, t[1], args)
    end
  end
  if x == nil then x = value(k, a, b) end
  if t.suspends then
    local co = coroutine.create(t[2])
    local ok, err = coroutine.resume(co, S[i], x)
    if not ok then error(err, 0) end
    store(d, co)
  else
    store(d, coroutine.wrap(t[2])(S[i], x))
  end
end)

-- resume: a coroutine (or anything) resumed with a value
op(function(i, k, a, b)
  if tracing then say("if type(s[%d]) == 'thread' then coroutine.resume(s[%d], %s) end", i, i, text(k, a, b)) end
  local co = S[i]
  if type(co) ~= "thread" then return end
  local ok, err = coroutine.resume(co, value(k, a, b))
  if not ok then error(err, 0) end
end)

-- Between inputs: nothing of one reaches the next.
OPS.reset = function()
  S, K = {}, {}
  setmetatable(G, nil)
end

return OPS
