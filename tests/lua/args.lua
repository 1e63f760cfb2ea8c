-- Prints what qvlua hands a script: the arg table and the chunk's arguments.
local parts = { "arg[0]=" .. tostring(arg[0]) }
for i = 1, #arg do parts[#parts + 1] = "arg[" .. i .. "]=" .. arg[i] end
parts[#parts + 1] = "n=" .. select("#", ...)
parts[#parts + 1] = "first=" .. tostring((...))
parts[#parts + 1] = "arg[-1]set=" .. tostring(arg[-1] ~= nil)
print(table.concat(parts, " "))
