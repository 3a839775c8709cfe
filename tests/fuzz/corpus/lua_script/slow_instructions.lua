while true do local s = string.rep('x', 1 << 20) s = s:upper() end
