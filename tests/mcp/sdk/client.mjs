// Drives CorvaneMCP with the official MCP TypeScript SDK client. Every step
// must succeed within its time-out; the first failure ends the run with exit
// code 1 and the reason on standard error. Prints "sdk-ok" when all passed.
import { Client } from "@modelcontextprotocol/sdk/client/index.js";
import { StdioClientTransport } from "@modelcontextprotocol/sdk/client/stdio.js";
import { ReadBuffer } from "@modelcontextprotocol/sdk/shared/stdio.js";
import { copyFileSync, mkdirSync, symlinkSync } from "node:fs";
import { dirname, join } from "node:path";

// Every byte the SDK's transports read, as it came: the SDK's own schema
// takes only ids within JavaScript's safe integers and no null id, so the
// replies to other ids are checked on the wire.
let received = "";
const append = ReadBuffer.prototype.append;
ReadBuffer.prototype.append = function (chunk) {
  received += chunk.toString("utf8");
  return append.call(this, chunk);
};

const serverPath = process.argv[2];
const seedPath = process.argv[3];
const exportFolder = process.argv[4];
const timeout = { timeout: 10000 };

function check(condition, message) {
  if (!condition) throw new Error(message);
}

// The SDK passes the child only a handful of variables unless told: the
// test's isolated home must reach the server.
const env = {};
for (const [key, value] of Object.entries(process.env))
  if (key.startsWith("XDG_") || key.startsWith("CORVANE_MCP_") || ["HOME", "PATH", "TMPDIR"].includes(key))
    env[key] = value;

const transport = new StdioClientTransport({ command: serverPath, args: [], env, stderr: "pipe" });
let banner = "";
transport.stderr?.on("data", (chunk) => { banner += chunk.toString(); });
const client = new Client({ name: "corvane-sdk-test", version: "1.0.0" });

try {
  await client.connect(transport, timeout);
  check(client.getServerVersion()?.name === "corvane", "server name");

  await client.ping(timeout);

  const tools = await client.listTools(undefined, timeout);
  check(tools.tools.length === 26, `26 tools, got ${tools.tools.length}`);
  check(tools.tools[25].name === "list_masters", "last tool is list_masters");

  const masters = await client.callTool({ name: "list_masters", arguments: {} }, undefined, timeout);
  check(masters.isError === false, "list_masters is not an error");
  check(masters.content[0].text === '{"ok": true, "masters": []}', `list_masters text: ${masters.content[0].text}`);

  const unknown = await client.callTool({ name: "no_such_tool", arguments: {} }, undefined, timeout);
  check(unknown.isError === true && unknown.content[0].text === "unknown tool: no_such_tool", "unknown tool");

  const bell = await client.callTool({ name: "a\u0007b", arguments: {} }, undefined, timeout);
  check(bell.isError === true && bell.content[0].text === "unknown tool: a\u0007b", "tool name with U+0007");

  let code = null;
  try {
    await client.callTool({ name: "midi_trigger", arguments: { note: "60" } }, undefined, timeout);
  } catch (e) {
    code = e.code;
  }
  check(code === -32602, `wrong argument type gives -32602, got ${code}`);

  // Ids beyond JavaScript's safe integers come back as JSON.stringify wrote
  // them; a string id that is no Unicode (a lone surrogate) is refused.
  const raw = new StdioClientTransport({ command: serverPath, args: [], env, stderr: "pipe" });
  const wireErrors = [];
  raw.onerror = (e) => wireErrors.push(e);
  await raw.start();
  for (const id of [123456789012345678901234567890, 2 ** 64, "\ud800", 7])
    await raw.send({ jsonrpc: "2.0", id, method: "ping" });
  for (let waited = 0; !received.includes('"id": 7,') && waited < 100; ++waited)
    await new Promise((resolve) => setTimeout(resolve, 100));
  await raw.close();
  const lines = received.split("\n");
  for (const expected of ['{"jsonrpc": "2.0", "id": 1.2345678901234568e+29, "result": {}}',
                          '{"jsonrpc": "2.0", "id": 18446744073709552000, "result": {}}',
                          '{"jsonrpc": "2.0", "id": null, "error": {"code": -32600, "message": "invalid request (id is not valid UTF-8)"}}',
                          '{"jsonrpc": "2.0", "id": 7, "result": {}}'])
    check(lines.includes(expected), `reply ${expected} among: ${received}`);

  if (seedPath) {
    const query = await client.callTool({ name: "library_query", arguments: { limit: 1000 } }, undefined, timeout);
    check(query.isError === false, `library_query: ${query.content[0].text}`);
    const rows = JSON.parse(query.content[0].text);
    check(rows.length === 3 && rows[0].file_path === seedPath, `library_query rows: ${query.content[0].text}`);

    const minor = await client.callTool({ name: "library_query", arguments: { key: "Am" } }, undefined, timeout);
    check(JSON.stringify(JSON.parse(minor.content[0].text).map((r) => r.key)) === '["A min"]',
          `library_query key Am: ${minor.content[0].text}`);

    // The key shift's two modes are optional, with the defaults the schema
    // names. A key shift leaves a drum loop's notes alone, so the export is
    // the loop itself under its own name, not a transformed copy.
    const shiftArgs = { out_dir: exportFolder + "-shifted", name_contains: "Groove",
                        transform: { keyshift: { algorithm: "transpose", targetRoot: 0, sourceRoot: 2 } } };
    const shifted = await client.callTool({ name: "library_export", arguments: shiftArgs }, undefined, timeout);
    const shift = JSON.parse(shifted.content[0].text);
    check(shift.status === "exported" && shift.files.length === 1 && shift.files[0].transformed === false
          && shift.files[0].file_name === "Groove.mid",
          `library_export key shift: ${shifted.content[0].text}`);

    const rate = await client.callTool({ name: "library_rate", arguments: { rating: 4, paths: [seedPath] } }, undefined, timeout);
    check(JSON.parse(rate.content[0].text).status === "updated", `library_rate: ${rate.content[0].text}`);
    const badRating = await client.callTool({ name: "library_rate", arguments: { rating: 6, paths: [seedPath] } }, undefined, timeout);
    check(badRating.content[0].text === '{"ok": false, "status": "error", "error": "rating must be in range 0..5"}',
          `library_rate 6: ${badRating.content[0].text}`);

    // A file whose name holds a character beyond the Basic Multilingual
    // Plane, asked for as the SDK writes it (UTF-8) and as Python's
    // json.dumps writes it (an escaped surrogate pair), which the SDK's own
    // writer never does: that line goes onto the wire as it stands.
    const notePath = join(dirname(seedPath), "song\u{1F3B5}x.mid");
    copyFileSync(seedPath, notePath);
    const direct = await client.callTool({ name: "analyze_file", arguments: { source_path: notePath, sections: ["summary"] } },
                                         undefined, timeout);
    check(JSON.parse(direct.content[0].text).ok === true, `analyze_file of ${notePath}: ${direct.content[0].text}`);
    const escaped = new StdioClientTransport({ command: serverPath, args: [], env, stderr: "pipe" });
    await escaped.start();
    const escapedPath = JSON.stringify(notePath).replace("\u{1F3B5}", "\\ud83c\\udfb5");
    check(escapedPath.includes("\\ud83c\\udfb5"), `escaped path ${escapedPath}`);
    escaped._process.stdin.write('{"jsonrpc":"2.0","id":41,"method":"tools/call","params":{"name":"analyze_file",'
                                 + `"arguments":{"source_path":${escapedPath},"sections":["summary"]}}}\n`);
    for (let waited = 0; !received.includes('"id": 41,') && waited < 100; ++waited)
      await new Promise((resolve) => setTimeout(resolve, 100));
    await escaped.close();
    const escapedReply = received.split("\n").find((line) => line.includes('"id": 41,')) ?? "";
    check(escapedReply.includes('\\"ok\\": true') && escapedReply.includes('\\"total_notes\\"'),
          `analyze_file through an escape pair: ${escapedReply}`);

    // What a client gets wrong is answered in one bounded reply that names
    // it. The SDK writes what it is given; a line of 20 MB or more goes
    // onto the wire as it stands.
    async function sdkError(request) {
      try {
        await client.callTool(request, undefined, timeout);
      } catch (e) {
        return { code: e.code, message: String(e.message) };
      }
      return { code: null, message: "" };
    }
    const zero = await sdkError({ name: "library_query", arguments: { text: "a\u0000b" } });
    check(zero.code === -32602 && zero.message.includes("argument 'text' holds the character U+0000"),
          `a text holding U+0000: ${JSON.stringify(zero)}`);
    const halfPair = await sdkError({ name: "library_export", arguments: { out_dir: exportFolder + "-x", name_contains: "Groove\ud800" } });
    check(halfPair.code === -32602 && halfPair.message.includes("argument 'name_contains' holds half of a surrogate pair"),
          `an export selected by half of a surrogate pair: ${JSON.stringify(halfPair)}`);

    const wire = new StdioClientTransport({ command: serverPath, args: [], env, stderr: "pipe" });
    wire.onerror = () => {};   // replies the SDK's schema refuses are read from the wire
    await wire.start();
    async function replyLine(idText, write, waitMs = 60000) {
      const started = Date.now();
      write();
      const marker = `"id": ${idText},`;
      while (!received.includes(marker) && Date.now() - started < waitMs)
        await new Promise((resolve) => setTimeout(resolve, 20));
      const line = received.split("\n").find((l) => l.includes(marker)) ?? "";
      return { line, reply: line ? JSON.parse(line) : null, ms: Date.now() - started };
    }
    const toolLine = (id, name, args) => JSON.stringify({ jsonrpc: "2.0", id, method: "tools/call", params: { name, arguments: args } });
    const huge = (c) => c.repeat(20000000);

    const key = await replyLine('"raw-key"', () => wire._process.stdin.write(toolLine("raw-key", "library_query", { key: huge("x") }) + "\n"));
    check(key.reply?.result?.content?.[0]?.text === "[]", `library_query with a key of 20000000 characters: ${key.line.slice(0, 300)}`);
    console.log(`library_query with a key of 20000000 characters answered in ${key.ms} ms`);

    const section = await replyLine('"raw-section"', () =>
      wire._process.stdin.write(toolLine("raw-section", "analyze_file", { source_paths: [seedPath], sections: [huge("s")] }) + "\n"));
    check(section.reply?.error?.code === -32602 && section.line.length < 4096
            && section.reply.error.message.startsWith("unknown section 'sss") && section.reply.error.message.includes("(20000000 characters)"),
          `a section of 20000000 characters: ${section.line.slice(0, 300)}`);

    const nulId = await replyLine('"nul\\u0000id"', () => wire._process.stdin.write('{"jsonrpc":"2.0","id":"nul\\u0000id","method":"ping"}\n'));
    check(nulId.reply?.id === "nul\u0000id" && nulId.reply?.result !== undefined, `an id holding U+0000: ${nulId.line}`);

    // As the SDK orders a request's members: the id after the params.
    const longLine = '{"method":"tools/call","params":{"name":"library_query","arguments":{"text":"' + "y".repeat(64 * 1024 * 1024)
                     + '"}},"jsonrpc":"2.0","id":"raw-long"}';
    const long = await replyLine('"raw-long"', () => wire._process.stdin.write(longLine + "\n"));
    check(long.reply?.error?.code === -32600
            && long.reply.error.message.startsWith(`invalid request (request line too long: ${longLine.length} bytes`),
          `a line over 64 MiB: ${long.line}`);
    await wire.close();

    // A scan tells the links that lead nowhere, with the reason.
    const linked = join(dirname(seedPath), "linked");
    mkdirSync(linked);
    copyFileSync(seedPath, join(linked, "Groove.mid"));
    symlinkSync("/nonexistent/gone.mid", join(linked, "gone.mid"));
    symlinkSync("loop.mid", join(linked, "loop.mid"));
    const scan = await client.callTool({ name: "library_scan", arguments: { folder: linked } }, undefined, { timeout: 60000 });
    const scanned = JSON.parse(scan.content[0].text);
    const reasons = Object.fromEntries(scanned.skipped_paths.map((e) => [e.path.slice(linked.length + 1), e.reason]));
    check(scanned.counts.added === 1 && scanned.corrupted.length === 0
            && reasons["gone.mid"] === "a link whose target does not exist"
            && reasons["loop.mid"] === "a loop of links: following it leads back to itself",
          `library_scan of links that lead nowhere: ${scan.content[0].text}`);

    const exportArgs = { seed_path: seedPath, algorithm_id: "drum_mutation", out_dir: exportFolder, count: 2, rng_seed: 9 };
    const exported = await client.callTool({ name: "variation_export", arguments: exportArgs }, undefined, { timeout: 60000 });
    const result = JSON.parse(exported.content[0].text);
    check(result.status === "exported" && result.created === 2 && result.files.length === 2,
          `variation_export: ${exported.content[0].text}`);
  }

  await client.close();
  // The banner and nothing else: log lines go to the log file.
  check(banner === "[CorvaneMCP] 2.2.6 ready (stdio MCP)\n", `standard error: ${banner}`);
  console.log("sdk-ok");
  process.exit(0);
} catch (e) {
  console.error(`sdk-failed: ${e?.stack ?? e}`);
  try { await client.close(); } catch {}
  process.exit(1);
}
