local far = {1, 2, 3, 4, 5, [8] = 8, [9] = 9}
for i = 4, 50 do far[1 << i] = true end
table.insert(far, 1, 'x')
