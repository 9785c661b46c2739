// Serves web/dist/ on 127.0.0.1 as plain static files, with the types and
// headers a school's web server needs to give them (see README).
import { createServer } from "node:http";
import { readFile, stat } from "node:fs/promises";
import { gzipSync } from "node:zlib";
import { extname, join, normalize, resolve, sep } from "node:path";
import { fileURLToPath } from "node:url";

const types = {
  ".html": "text/html; charset=utf-8", ".js": "text/javascript; charset=utf-8", ".mjs": "text/javascript; charset=utf-8",
  ".css": "text/css; charset=utf-8", ".wasm": "application/wasm", ".svg": "image/svg+xml", ".wav": "audio/wav",
  ".woff2": "font/woff2", ".json": "application/json", ".webmanifest": "application/manifest+json",
  ".map": "application/json", ".txt": "text/plain; charset=utf-8", ".png": "image/png",
};

export function serve(root, port = 0, host = "127.0.0.1", { isolated = true, sent = null } = {}) {
  const base = resolve(root);
  // Each file is compressed once, as a web server's static compression keeps it.
  const squeezed = new Map();
  const compressed = (file, body, mtime) => {
    const kept = squeezed.get(file);
    if (kept && kept.mtime === mtime) return kept.body;
    const made = gzipSync(body, { level: 9 });
    squeezed.set(file, { mtime, body: made });
    return made;
  };
  const server = createServer(async (req, res) => {
    try {
      const path = decodeURIComponent(new URL(req.url ?? "/", "http://x").pathname);
      let file = normalize(join(base, path));
      if (file !== base && !file.startsWith(base + sep)) throw new Error("outside");
      let info = await stat(file);
      if (info.isDirectory()) {
        file = join(file, "index.html");
        info = await stat(file);
      }
      let body = await readFile(file);
      // Text and the modules go compressed, as any school web server can send them.
      const squeeze = /\.(html|js|mjs|css|wasm|svg|json|webmanifest|txt)$/.test(file) && /\bgzip\b/.test(req.headers["accept-encoding"] ?? "");
      if (squeeze) body = compressed(file, body, info.mtimeMs);
      const isolation = isolated
        ? { "Cross-Origin-Opener-Policy": "same-origin", "Cross-Origin-Embedder-Policy": "require-corp" }
        : {};
      // The record's SQLite needs a cross-origin isolated page.
      res.writeHead(200, {
        ...isolation,
        ...(squeeze ? { "Content-Encoding": "gzip", Vary: "Accept-Encoding" } : {}),
        "Content-Type": types[extname(file)] ?? "application/octet-stream",
        "Cache-Control": file.endsWith("sw.js") || file.endsWith(".html") ? "no-cache" : "max-age=3600",
        "X-Content-Type-Options": "nosniff",
      });
      res.end(body);
      sent?.(path, body.length);
    } catch {
      res.writeHead(404, { "Content-Type": "text/plain; charset=utf-8" });
      res.end("not found");
    }
  });
  return new Promise((done) => server.listen(port, host, () => done(server)));
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const port = Number(process.argv[2] ?? 8080);
  const server = await serve(join(fileURLToPath(new URL(".", import.meta.url)), "dist"), port);
  const { port: p } = server.address();
  console.log(`http://127.0.0.1:${p}/`);
}
