// The Socket.IO peer of the socket channel's tests, on loopback. It prints one JSON line per thing that
// happens (listening, a connection with its handshake, an event, a pong, a disconnect) and takes one JSON
// command per line on stdin: {"emit": name, "args": [...]}, {"close": true}, {"quit": true}.
// Every event a client sends is echoed back to it under the same name; "message" events are echoed as
// ["echo", <the payload argument>] so the game's listeners can receive them.
"use strict";
const http = require("http");
const readline = require("readline");
const { Server } = require("socket.io");

const pingInterval = Number(process.env.PING_INTERVAL_MS || 300);
const path = process.env.ENGINE_PATH || "/websocket/tovrakgames.qylvane";

const say = (record) => process.stdout.write(JSON.stringify(record) + "\n");

const httpServer = http.createServer();
const io = new Server(httpServer, {
  path,
  transports: ["websocket"],
  pingInterval,
  pingTimeout: 2000,
  serveClient: false,
});

io.on("connection", (socket) => {
  say({ connected: socket.id, headers: socket.handshake.headers, query: socket.handshake.query });
  socket.conn.on("packet", (packet) => {
    if (packet.type === "pong") say({ pong: socket.id });
  });
  socket.onAny((event, ...args) => {
    say({ event, args });
    if (event === "message") socket.emit("message", "echo", args[2]);
    else socket.emit(event, ...args);
  });
  socket.on("disconnect", (reason) => say({ disconnected: socket.id, reason }));
});

readline.createInterface({ input: process.stdin }).on("line", (line) => {
  let command;
  try {
    command = JSON.parse(line);
  } catch (e) {
    say({ error: "bad command: " + line });
    return;
  }
  if (command.emit) io.emit(command.emit, ...(command.args || []));
  if (command.close) io.disconnectSockets(true);
  if (command.quit) process.exit(0);
});
process.stdin.on("end", () => process.exit(0));

httpServer.listen(0, "127.0.0.1", () => say({ listening: httpServer.address().port }));
