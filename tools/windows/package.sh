echo package: todo
