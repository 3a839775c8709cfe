local big = '{"a":[' .. string.rep('1,', 1000000) .. '1]}'
local r = JsonReader.Create(big)
local w = JsonWriter.Create()
for i = 1, 1e6 do w:AddProp('k' .. i, i) end
