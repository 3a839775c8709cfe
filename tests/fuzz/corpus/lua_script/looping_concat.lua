local t = setmetatable({}, {__len = function() return 0 end, __index = table.concat})
return table.concat(t, '', 1, 1e15)
