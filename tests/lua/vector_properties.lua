-- The cases every vector member's property passes, for a table of rows
--   { label, record constructor, member, class of the reference, make, read }
-- where make(i) gives distinct elements and read(x) tells them apart:
-- reading gives a reference into the record (also into one the host made)
-- that keeps the record's script object alive; writing stores a copy.
local check = require("check")

local classOf, collect = check.classOf, check.collect

local function elements(v, read)
  local out = {}
  for i = 0, v:size() - 1 do out[#out + 1] = read(v:at(i)) end
  return out
end

return function(rows)
  check.each("a vector property is a reference into the record", rows, function(row)
    local name, make, read = row[3], row[5], row[6]
    local r = row[2]()
    check.eq(classOf(r[name]), row[4], "class")
    check.eq(r[name]:size(), 0, "empty by default")
    r[name]:push_back(make(1))
    r[name]:push_back(make(2))
    check.eq(r[name]:size(), 2, "push_back through the property reaches the record")
    check.eq(read(r[name]:at(1)), read(make(2)), "at(1)")
    check.raises(function() return r[name]:at(2) end, "invalid vector<T> subscript")
  end)

  check.each("a vector reference keeps the record's script object alive", rows, function(row)
    local name, make, read = row[3], row[5], row[6]
    local r = row[2]()
    r[name]:push_back(make(1))
    local v = r[name]
    r = nil
    collect()
    check.eq(v:size(), 1, "size after the record's object is collected")
    v:push_back(make(2))
    check.list(elements(v, read), { read(make(1)), read(make(2)) }, "elements")
  end)

  check.each("a vector reference of a record the host made", rows, function(row)
    local name, make, read = row[3], row[5], row[6]
    local r = createDefault(row[2]():getStructDes().m_nTypeId)
    r[name]:push_back(make(1))
    local v = r[name]
    r = nil
    collect()
    check.eq(classOf(v), row[4], "class")
    check.list(elements(v, read), { read(make(1)) }, "elements")
  end)

  check.each("writing a vector property stores a copy", rows, function(row)
    local name, make, read = row[3], row[5], row[6]
    local r, source = row[2](), row[2]()
    source[name]:push_back(make(1))
    r[name] = source[name]
    source[name]:push_back(make(2))
    r[name]:push_back(make(3))
    check.list(elements(r[name], read), { read(make(1)), read(make(3)) }, "the record's vector")
    check.list(elements(source[name], read), { read(make(1)), read(make(2)) }, "the source's vector")
    local free = _G[row[4]]()
    free:push_back(make(4))
    r[name] = free
    free:push_back(make(5))
    check.list(elements(r[name], read), { read(make(4)) }, "from a vector of its own")
  end)
end
