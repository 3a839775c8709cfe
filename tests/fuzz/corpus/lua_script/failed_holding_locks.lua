TouchBlocker.Block(true)
BottomBar.BackLock():Lock()
error('between the lock and its release')
