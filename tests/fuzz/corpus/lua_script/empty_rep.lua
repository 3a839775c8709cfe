return string.rep('', math.maxinteger)
